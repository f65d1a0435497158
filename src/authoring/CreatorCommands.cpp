/*
 * Pure helpers for the background creator: sorting page addresses into commands, formatting
 * colours and picture names, and window geometry.
 */
#include "CreatorCommands.h"

#include "store/FileNames.h"

#include <QUuid>

bool IsCreatorCommandUrl(const QString& url) {
    return url.contains(QLatin1String("http"));
}

CreatorCommand ClassifyCreatorUrl(const QString& url) {
    CreatorCommand command;
    // The engine reports "http:/r/save" as "http://r/save".
    if (url.contains(QLatin1String("http:/r/save")) || url.contains(QLatin1String("http://r/save")))
        return command;
    command.foreColour = url.contains(QLatin1String("http://forecolor/"));
    command.backColour = url.contains(QLatin1String("http://backcolor/"));
    command.insertImage = url.contains(QLatin1String("http://insertimage/"));
    command.backImage = url.contains(QLatin1String("http://backimage/"));
    return command;
}

QString ColourText(int red, int green, int blue) {
    // Example: 255, 8, 0 gives "#FF0800".
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString InsertedPictureName(const QString& chosenFile) {
    const QString name = FileNameOfPath(chosenFile);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the GUID is upper-cased; "photo.tar.Gz" keeps ".Gz", the part after the last dot.
    return QUuid::createUuid().toString(QUuid::Id128).toUpper() +
           (dot < 0 ? QString() : name.mid(dot));
}

QRect DockedManager(const QRect& creatorFrame, int managerFrameWidth) {
    // Example: a creator frame at left 500 with a manager 300 wide puts the manager at x 200.
    return QRect(creatorFrame.left() - managerFrameWidth, creatorFrame.top(), managerFrameWidth,
                 creatorFrame.height());
}

int EditorAreaHeight(int browserHeight) {
    return browserHeight - 150;
}
