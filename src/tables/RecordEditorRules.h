#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// The record editor's rules, apart from its form: which slots it shows, where, what "Ok"
// stores and what it refuses.

// Slots a record holds; "Ok" stores every one, with or without a field.
const int RecordSlotCount = 40;
// The longest value a slot takes, in characters.
const int MaxValueLength = 255;

// The editor's fields for a category's structure text: one per caption, and whether the
// category's records carry a picture (also when the text is empty).
struct RecordEditorFields {
    QStringList captions;
    bool pictures = false;
};
RecordEditorFields RecordEditorFieldsOf(const QString& structure);

// Slot k's label and field (k from 1) in the field area, for a form `formWidth` wide beside a
// preview `previewWidth` wide; the area's top is the form's top 60.
QRect SlotLabelRect(int slot);
QRect SlotFieldRect(int slot, int formWidth, int previewWidth);
// The height of the field area that holds `rows` rows.
int SlotAreaHeight(int rows);

// The 40 slot texts from the fields' texts: slots without a field are empty.
QStringList SlotTexts(const QStringList& fieldTexts);

// The message refusing the first value longer than MaxValueLength characters, naming its
// field by caption; "" when every value fits.
QString OverlongValueMessage(const QStringList& captions, const QStringList& fieldTexts);

// The message refusing a value in slot 40 when the record is stored with a picture, whose
// row takes that slot's place; "" when slot 40 is empty or no picture is stored.
QString PictureSlotMessage(const QStringList& captions, const QStringList& fieldTexts,
                           bool withPicture);

// The preview page showing `pictureFile` whole, within the preview, at its own aspect ratio.
// `version` changes whenever the file's content may have changed (a new capture into the same
// file), so the engine never shows a picture it kept from before.
QString PicturePreviewHtml(const QString& pictureFile, const QString& version);
