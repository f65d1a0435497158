/*
 * Builds the texts the user reads about the followed mail client, the missing compose editor and
 * the unopened help file, each a fixed English string with the caller's value appended or
 * inserted.
 */
#include "FollowNotes.h"

QString TrayToolTip(const QString& client) {
    QString tip = QStringLiteral("Stelvaro 2.01");
    // With no client the tip is just the program name and version.
    if (!client.isEmpty())
        tip += QStringLiteral(" \u2014 following ") + client;
    return tip;
}

QString NoMailFollowedText(bool onClipboard) {
    QString text = QStringLiteral("The toolbar is not following a mail yet, so nothing was put "
                                  "into one.");
    // Added only when the content waits on the clipboard, before the how-to.
    if (onClipboard)
        text += QStringLiteral(" The table is on the clipboard: paste it into your mail.");
    text += QStringLiteral(
        "\n\nTo let the toolbar follow your mail, write it in Chromium started with remote "
        "debugging, on a profile of its own:\n\n"
        "chromium --remote-debugging-port=0 --user-data-dir=\"$HOME/.config/chromium-mail\"\n\n"
        "then rest the mouse on the compose page.");
    return text;
}

QString HelpNotOpenedText(const QString& path) {
    return QStringLiteral("No program could open the help. It is the file\n\n%1\n\nOpen it in a "
                          "web browser.")
        .arg(path);
}
