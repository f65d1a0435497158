#pragma once

#include <QString>

// The table database's part of the program folder, built from text sources:
//   content/tables/data_struct.txt      the template structure, one caption a line
//   content/tabledata/NAME/             a sample category:
//       data_struct.txt                 its captions, and a last line "-|" for pictures
//       records.txt                     one record a line, values separated by tabs; with
//                                       pictures the field after the values names a file
//                                       in pictures/ (any picture format Qt reads)

// Writes the templates "data.db" and "data_struct", "nopicture.jpg" and every sample
// category of `contentDir` into `appDir`. A sample category is rebuilt only where its
// database is still as an earlier run built it; everything else in "tabledata" and
// "databasepic" (what the user made) stays. A "tabledata" that is a link is refused.
void AssembleTables(const QString& contentDir, const QString& appDir);

// Builds the category `sourceDir` describes into appDir + "/tabledata/" + its folder name,
// its pictures into "databasepic", in one transaction beside its place, moved in when
// complete: a failure leaves nothing behind. An existing category is left alone and
// reported; more values than a record holds and sources that are not UTF-8 are refused.
void ImportTableCategory(const QString& sourceDir, const QString& appDir);
