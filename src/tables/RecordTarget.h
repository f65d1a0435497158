#pragma once

#include "RecordDatabase.h"

// The record editor's target as the chooser hands it over: "" for a new record, an id to
// edit it, "copy" + id to copy it.
struct RecordTarget {
    WriteMode mode = WriteMode::New;
    int id = 0;
};

// Parses the target; an id that is not a decimal integer raises
// "'%s' is not a valid integer value" before anything is read or written.
RecordTarget ParseRecordTarget(const QString& argument);
