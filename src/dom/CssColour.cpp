/*
 * Turns the engine's rgb(r, g, b) text into #RRGGBB and leaves any other value unchanged.
 */
#include "CssColour.h"

#include <QRegularExpression>

namespace dom {

QString HexColour(const QString& cssColour) {
    static const QRegularExpression rgb(
        QStringLiteral(R"(^\s*rgb\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*\)\s*$)"));
    const QRegularExpressionMatch match = rgb.match(cssColour);
    if (!match.hasMatch())
        return cssColour;
    QString hex = QStringLiteral("#");
    for (int i = 1; i <= 3; ++i) {
        const int channel = match.captured(i).toInt();
        // A channel above 255, as in rgb(300, 0, 0), returns the input unchanged.
        if (channel > 255)
            return cssColour;
        // Two upper-case hex digits per channel: rgb(255, 8, 0) gives #FF0800.
        hex += QStringLiteral("%1").arg(channel, 2, 16, QLatin1Char('0')).toUpper();
    }
    return hex;
}

} // namespace dom
