#pragma once

#include <QString>

// Stores `folder`'s markup.html, style.css (optional) and the pictures beside them as the
// picture page file `fileName`, the texts' references to those pictures marked with the path
// marker.
void WritePageFromFolder(const QString& folder, const QString& fileName);
