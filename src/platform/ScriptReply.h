#pragma once

#include <QJsonValue>
#include <QString>

namespace platform {

// The answer of an engine to one script run in a page: its value as JSON, or why there is
// none. Both engines, the program's own and the mail's browser, answer with it.
struct ScriptReply {
    bool ok = false;
    QJsonValue value;
    QString error;
};

} // namespace platform
