#pragma once

#include <QString>

// The mail client named by a ClientSignature (top-level class, "|", title, the caret's
// ancestors); empty when it is not a known compose editor.
QString IdentifyClient(const QString& signature);
