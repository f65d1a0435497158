/*
 * Turns the chooser's target text into a mode and an id; empty text keeps the defaults, a new
 * record with id 0.
 */
#include "RecordTarget.h"

#include "store/AppError.h"

RecordTarget ParseRecordTarget(const QString& argument) {
    RecordTarget target;
    if (argument.isEmpty())
        return target;
    // Any text holding "copy" counts as a copy, and the id is read from character 4 on, so
    // "copy12" gives Copy with id 12.
    if (argument.contains(QLatin1String("copy"))) {
        target.mode = WriteMode::Copy;
        target.id = StrToInt(argument.mid(4));
    } else {
        target.mode = WriteMode::Edit;
        target.id = StrToInt(argument);
    }
    return target;
}
