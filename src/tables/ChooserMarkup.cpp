#include "ChooserMarkup.h"

#include <QRegularExpression>

QString EscapedText(const QString& text) {
    QString html = text.toHtmlEscaped();
    // "\r\n" is replaced before the lone characters, so one Windows line break gives one <br>, not
    // two.
    html.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    html.replace(QLatin1Char('\n'), QLatin1String("<br>"));
    html.replace(QLatin1Char('\r'), QLatin1String("<br>"));
    return html;
}

QString HighlightMarkup(const QString& occurrence) {
    return QStringLiteral("<font color=\"#FF0000\">") + EscapedText(occurrence) +
           QStringLiteral("</font>");
}

QString HighlightedValue(const QString& value, const QString& search) {
    if (search.isEmpty())
        return EscapedText(value);
    QString html;
    int from = 0;
    // Each search resumes at the end of the previous match, so matches never overlap. For example,
    // value "AbAB" with search "ab" finds 0, then 2, and gives the highlighted "Ab" followed by
    // the highlighted "AB", each keeping its own spelling.
    for (int at = value.indexOf(search, 0, Qt::CaseInsensitive); at >= 0;
         at = value.indexOf(search, from, Qt::CaseInsensitive)) {
        html +=
            EscapedText(value.mid(from, at - from)) + HighlightMarkup(value.mid(at, search.size()));
        // The highlighted occurrence is escaped inside HighlightMarkup, like the text around it.
        from = at + int(search.size());
    }
    // The text after the last match, or the whole value when nothing matched.
    return html + EscapedText(value.mid(from));
}

bool ShowsHighlighted(const QString& value, const QString& search) {
    return !search.isEmpty() && value.contains(search, Qt::CaseSensitive);
}

QString RemoveHighlight(const QString& html) {
    // The page writes the highlight back with the colour in either case and quotes; its
    // content is escaped text, so it holds no "<".
    static const QRegularExpression highlight(
        QStringLiteral("<font color=\"?#ff0000\"?>([^<]*)</font>"),
        QRegularExpression::CaseInsensitiveOption);
    QString text = html;
    // The replacement keeps the captured content, so each highlight tag gives way to the escaped
    // occurrence it wrapped.
    return text.replace(highlight, QStringLiteral("\\1"));
}

QString RecordBlock(int id, int n, const QString& tableMarkup) {
    const QString i = QString::number(id);
    return QStringLiteral("<div id=d") + i +
           QStringLiteral("><hr><font size=\"1\" face=\"Verdana\"><div style=\"padding:0px 4px "
                          "0px 4px;height:10px\">Select<input name=checkbox") +
           QString::number(n) +
           QStringLiteral(" type=\"checkbox\" value=\"off\" onclick=\"if(this.checked){ "
                          "this.value='") +
           i +
           QStringLiteral("';} else{ this.value='off';}\" >&nbsp;&nbsp;&nbsp;&nbsp;"
                          "<a href=\"http://edit") +
           i + QStringLiteral("end\">Edit</a>&nbsp;<a href=\"http://delete") + i +
           QStringLiteral("end\">Delete</a>&nbsp;<a href=\"http://copy") + i +
           QStringLiteral("end\">Copy</a>&nbsp;<a href=\"http://new") + i +
           QStringLiteral("end\">New</a></div></font><div id=div") + i + QStringLiteral(">") +
           tableMarkup + QStringLiteral("</div></div>");
}

QString NoMatchList(const QString& search) {
    return QStringLiteral("<br>Your search - <b>") + EscapedText(search) +
           QStringLiteral("</b> - did not match any records.<br><a "
                          "href=\"http://newend\">New a record</a>");
}

ChooserCommand ParseChooserCommand(const QString& url) {
    // Tested one after the other, as the links are; the argument runs from after the name
    // up to the first "end" of the address.
    static const struct {
        const char* prefix;
        ChooserCommand::Kind kind;
    } commands[] = {{"http://edit", ChooserCommand::Edit},
                    {"http://delete", ChooserCommand::Delete},
                    {"http://copy", ChooserCommand::Copy},
                    {"http://new", ChooserCommand::New}};
    for (const auto& command : commands) {
        const QString prefix = QLatin1String(command.prefix);
        const int at = int(url.indexOf(prefix));
        if (at < 0)
            continue;
        const int start = at + int(prefix.size());
        // "end" is looked up from the start of the whole address, not after the prefix. When its
        // first occurrence comes before the argument's start, the argument is empty.
        const int end = int(url.indexOf(QLatin1String("end")));
        return {command.kind, end >= start ? url.mid(start, end - start) : QString()};
    }
    return {};
}
