#pragma once

#include <QRect>
#include <QSize>
#include <QString>

// The background creator's rules, apart from its window.

// What one command address of the creator page asks; tested by exact-case substring on the
// address as received. A save address asks nothing of the creator.
struct CreatorCommand {
    bool foreColour = false;  // "http://forecolor/"
    bool backColour = false;  // "http://backcolor/"
    bool insertImage = false; // "http://insertimage/"
    bool backImage = false;   // "http://backimage/"
};

// True for an address the creator takes over (anything holding "http"); the page's own
// loads go on.
bool IsCreatorCommandUrl(const QString& url);
CreatorCommand ClassifyCreatorUrl(const QString& url);

// "#RRGGBB", two upper-case hexadecimal digits per channel.
QString ColourText(int red, int green, int blue);

// The name a picture inserted into the editing area is copied under: a fresh GUID's 32
// upper-case hexadecimal digits followed by the chosen file's extension, dot included
// (nothing for a file without one).
QString InsertedPictureName(const QString& chosenFile);

// Where the stationery manager goes beside a creator: its frame's right edge at the creator's
// left edge, the same top and the same frame height, its own width kept.
QRect DockedManager(const QRect& creatorFrame, int managerFrameWidth);

// The editing area's height for a browser of `browserHeight` pixels.
int EditorAreaHeight(int browserHeight);
