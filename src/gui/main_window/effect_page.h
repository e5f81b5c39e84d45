// One effect's tab page, built from the effect's row of the catalogue: the frame
// of its number fields (label, box and the box's Enter and leave checks), the
// Random Jump options, the entry box and four buttons of a list effect, the
// Delay frame with its slider and display, and the place of the picture.
#pragma once

#include <QPair>
#include <QVector>
#include <functional>

class QLabel;
class QLineEdit;
class QObject;
class QPushButton;
class QRadioButton;
class QSlider;
class QWidget;

namespace tarvo {

class EffectTabs;

// The controls of a page that the main window keeps.
struct EffectPage {
    QWidget *page = nullptr;
    // The effect's number fields: index into effectFields() and the box.
    QVector<QPair<int, QLineEdit *>> fields;
    // Random Jump (only on the page whose effect has those options).
    QRadioButton *optYes = nullptr, *optNo = nullptr;
    // Entry box and buttons of a list effect (else null); the window connects the buttons.
    QLineEdit *entry = nullptr;
    QPushButton *add = nullptr, *edit = nullptr, *remove = nullptr, *clearAll = nullptr;
    // Delay frame.
    QSlider *slider = nullptr;
    QLineEdit *speedDisplay = nullptr;
    // The picture, empty until the window draws it.
    QLabel *picture = nullptr;
};

// Adds the tab of effect `effect` (index into effects()) to `tabs` and builds
// its page. The page's own connections (a field check, the slider moving the
// display) are made with `context` as receiver. A number accepted with Enter
// calls fieldAccepted with the field's index; a number refused on leaving
// shows the range message and reselects the tab the field names.
EffectPage buildEffectPage(EffectTabs *tabs, int effect, QObject *context,
                           const std::function<void(int field)> &fieldAccepted);

} // namespace tarvo
