/*
 * Maps a client signature to a known client name through prefix or substring rules, giving an
 * empty string when none holds.
 */
#include "IdentifyClient.h"

QString IdentifyClient(const QString& signature) {
    // Tried in order, case-sensitive; the first rule that holds decides.
    if (signature.startsWith(QLatin1String("rctrl_renwnd32|")))
        return QStringLiteral("Microsoft Outlook");
    if (signature.contains(QLatin1String("|Yahoo! Mail")))
        return QStringLiteral("Yahoo Web Mail");
    if (signature.startsWith(QLatin1String("ATH_Note|")))
        return QStringLiteral("Outlook Express");
    // Both the title part and a DIV with contentEditable "true" on the caret's chain must be
    // present, as ReadCaretChain writes them.
    if (signature.contains(QLatin1String("|Gmail - Compose Mail")) &&
        signature.contains(QLatin1String("DIV true")))
        return QStringLiteral("Gmail");
    if (signature.startsWith(QLatin1String("FNWND380|")))
        return QStringLiteral("Pb Web Mail");
    if (signature.startsWith(QLatin1String("TF_compose|")))
        return QStringLiteral("FoxMail");
    return QString();
}
