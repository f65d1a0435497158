#pragma once

#include <QStringList>

// A subcommand of the content tool. `run` gets the arguments after the command's name and
// raises AppError for anything that goes wrong; the tool prints it as one line.
struct ContentCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    int argumentCount;
    int (*run)(const QStringList& args);
};

// assemble CONTENT_DIR APPDIR
int RunAssemble(const QStringList& args);

// text-read FILE: the text of a compressed text file, to stdout
int RunTextRead(const QStringList& args);
// text-write FILE: stdin (UTF-8) stored as a compressed text file
int RunTextWrite(const QStringList& args);

// table-import SOURCE_DIR APPDIR: a category from its text sources into a program folder
int RunTableImport(const QStringList& args);
// page-write DIR FILE: a picture page file from DIR's markup.html, style.css and pictures
int RunPageWrite(const QStringList& args);
// page-read FILE DIR: a picture page file's markup.html, style.css and pictures into DIR
int RunPageRead(const QStringList& args);
