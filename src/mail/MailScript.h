#pragma once

#include "platform/DevToolsPage.h"

#include <QJsonArray>
#include <QString>

// Calls a function of the mail side's script in the compose page's top document (the
// program's own world), putting the script there first when the document has none yet.
// `args` travel as JSON. The reply is not ok when the page fails or the function throws.
platform::ScriptReply CallMailScript(platform::DevToolsPage& page, const QString& function,
                                     const QJsonArray& args, int timeoutMs,
                                     bool awaitPromise = false);
