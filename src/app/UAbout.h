#pragma once

#include <QDialog>

// The About box: the program's name and version, "Ok" closes and destroys it.
class TFabout : public QDialog {
    Q_OBJECT
public:
    explicit TFabout(QWidget* parent = nullptr);
};
