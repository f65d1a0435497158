#pragma once

#include <QString>
#include <functional>

// The one way anything of ours goes into the tracked mail: the table chooser's paste, the
// picture chooser and the capture preview call these; the letter chooser's block goes in by
// the same paste, over what it replaces (MailLetter.h).

// Puts `html` at the tracked mail's caret, or over its selection, the way a user's paste
// would. True when the mail now holds it; false (nothing changed) when no mail is tracked or
// the page refused.
bool InsertHtmlIntoMail(const QString& html);

// Puts the picture file `path` at the tracked mail's caret the way a user's paste or drop of
// the file would. True when the mail now holds it.
bool InsertPictureIntoMail(const QString& path);

// What happens when something meant for the mail finds no compose editor followed: the
// toolbar sets how the user is told. `onClipboard` when the content waits on the clipboard.
void SetNoMailNotice(std::function<void(bool onClipboard)> notice);
// Tells the user through that notice, if one is set.
void NoMailFollowed(bool onClipboard);
// Whether a compose editor is followed; when not, the user is told (nothing on the clipboard).
bool MailFollowed();
