/*
 * Builds one effect's tab page. It holds a frame with the effect's own fields, each checked on
 * entering and leaving by a FieldCheck, and the extra controls some effects need: the Random Jump
 * options, or a line entry with Add, Edit, Delete and Clear All. Below it are a Delay frame, whose
 * slider drives a read-only display, and an empty picture label. The returned EffectPage holds the
 * controls the caller reads and wires up. Positions are given in twips and converted with px() or
 * twips().
 */
#include "gui/main_window/effect_page.h"
#include "gui/widgets/window_geometry.h"

#include "core/effect_catalogue.h"
#include "core/input_rules.h"
#include "core/seams.h"
#include "gui/widgets/effect_tabs.h"
#include "gui/widgets/field_check.h"
#include "gui/widgets/frame_box.h"
#include "gui/widgets/keyboard_access.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <iterator>

namespace tarvo {

namespace {

// A control's name for screen readers: the effect's and the control's own,
// as in "Curtain: Vertical".
QString effectFieldName(const QString &caption, QString label)
{
    // A label such as "Vertical: " loses its spaces and its trailing colon before the caption is
    // put in front.
    label = label.trimmed();
    if (label.endsWith(QLatin1Char(':')))
        label.chop(1);
    return caption + QStringLiteral(": ") + label;
}

} // namespace

EffectPage buildEffectPage(EffectTabs *tabs, int e, QObject *context,
                           const std::function<void(int field)> &fieldAccepted)
{
    const int top = tabs->pageTop();
    // Boxes placed straight on the page are shifted up by pageTop(), so coordinates measured from
    // the tab widget's top land in the right place on the page.
    auto at = [top](int left, int tp, int width, int height) {
        return QRect(px(left), px(tp) - top, px(width), px(height));
    };
    const auto &fields = effectFields();
    const Effect &effect = effects()[e];
    const QString caption = QString::fromLatin1(effect.caption);
    EffectPage built;
    QWidget *page = built.page = tabs->addTab(caption);

    // The effect's own fields, in a frame without caption.
    auto *frame = new FrameBox(page);
    frame->setObjectName(QStringLiteral("Frame") + caption);
    frame->setGeometry(at(180, 660, 2655, 1485));
    for (int fi : effect.fields) {
        const EffectField &f = fields[fi];
        // Rows are 360 twips apart, starting at 270: row 1 is at 270 and row 3 at 990.
        const int rowTop = 270 + (f.row - 1) * 360;
        auto *label = new QLabel(QString::fromLatin1(f.label), frame);
        label->setGeometry(px(60), px(rowTop), px(1440), px(285));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto *edit = new QLineEdit(QString::fromLatin1(f.initial), frame);
        edit->setObjectName(QString::fromLatin1(f.control));
        edit->setGeometry(twips(1530, rowTop, 495, 285));
        // The label names the field, for screen readers too, with the effect
        // it belongs to: several tabs have a "Vertical:".
        label->setBuddy(edit);
        edit->setAccessibleName(effectFieldName(caption, label->text()));
        built.fields.append({fi, edit});

        FieldCheck::Rule rule;
        rule.text = [edit] { return edit->text(); };
        rule.clear = [edit] { edit->setText(QString()); };
        // Each rule captures only the field's index and looks its EffectField up in effectFields()
        // when it runs.
        rule.enterOk = [fi](const QString &t) { return fieldEnterAccepted(effectFields()[fi], t); };
        rule.leaveOk = [fi](const QString &t) { return fieldLeaveAccepted(effectFields()[fi], t); };
        rule.enterRefused = [fi] { showMessage(fieldEnterRefusal(effectFields()[fi])); };
        // A refusal on leaving shows its message, then switches to the tab the field names in
        // reselectTab when that is 0 or more; a negative value leaves the current tab as it is.
        rule.leaveRefused = [tabs, fi] {
            const EffectField &ff = effectFields()[fi];
            showMessage(fieldLeaveRefusal(ff));
            if (ff.reselectTab >= 0)
                tabs->setCurrentIndex(ff.reselectTab);
        };
        // Text accepted on entering is reported to the caller with the field's index.
        rule.enterAccepted = [fieldAccepted, fi] { fieldAccepted(fi); };
        new FieldCheck(edit, rule);
    }
    if (effect.fixedLine == FixedLine::Popcorn) {
        auto *random = new FrameBox(QStringLiteral("Random Jump"), frame, FrameBox::Caption::OnEdge);
        random->setObjectName(QStringLiteral("FrameRandomJump"));
        random->setGeometry(twips(180, 930, 1845, 465));
        // The options fill the box below the caption line.
        const int optTop = random->boxTop() + 1, optHeight = random->height() - optTop - 1;
        built.optYes = new QRadioButton(QStringLiteral("Yes"), random);
        built.optYes->setObjectName(QStringLiteral("optYes"));
        built.optYes->setGeometry(px(240), optTop, px(700), optHeight);
        built.optYes->setChecked(true);
        built.optNo = new QRadioButton(QStringLiteral("No"), random);
        built.optNo->setObjectName(QStringLiteral("optNo"));
        built.optNo->setGeometry(px(1000), optTop, px(700), optHeight);
    }
    if (effect.isList) {
        built.entry = new QLineEdit(QString::fromLatin1(kInitialText), frame);
        built.entry->setObjectName(QStringLiteral("txt") + caption);
        built.entry->setGeometry(twips(30, 150, 2595, 285));
        built.entry->setAccessibleName(effectFieldName(caption, QStringLiteral("Line to add or edit")));
        // Four buttons in a row under the entry box, each as wide as its caption needs.
        static const int lefts[] = {2, 40, 78, 124}, widths[] = {36, 36, 44, 52};
        auto button = [&](const char *kind, const char *text, int index) {
            auto *b = new QPushButton(QString::fromLatin1(text), frame);
            b->setObjectName(QStringLiteral("sscmd") + QLatin1String(kind) + caption);
            b->setGeometry(lefts[index], px(480), widths[index], px(330));
            b->setAutoDefault(false);
            pressOnEnter(b); // Enter presses the focused button, as Space does
            return b;
        };
        built.add = button("Add", "Add", 0);
        built.edit = button("Edit", "Edit", 1);
        built.remove = button("Delete", "Delete", 2);
        built.clearAll = button("Clear", "Clear All", 3);
        // Tab follows the reading order: the entry and its buttons stand above
        // the effect's own fields.
        if (!built.fields.isEmpty()) {
            QWidget *first = built.fields.first().second;
            // The chain starts at the widget before the first field. The entry and the four
            // buttons are slipped in between that widget and the first field, so Tab goes from the
            // last button on to the first field.
            QWidget *order[] = {first->previousInFocusChain(), built.entry, built.add, built.edit,
                                built.remove, built.clearAll, first};
            // Each pass links one widget to the next: seven widgets give six links.
            for (int i = 0; i + 1 < int(std::size(order)); ++i)
                QWidget::setTabOrder(order[i], order[i + 1]);
        }
        // Enter in the entry adds the line, as the Add button does.
        QObject::connect(built.entry, &QLineEdit::returnPressed, built.add, &QPushButton::click);
    }

    // Delay frame: slider, display, "Max" at the left end and "Min" at the right.
    auto *delay = new FrameBox(QStringLiteral("Delay"), page);
    delay->setObjectName(QStringLiteral("FrameDelay") + caption);
    delay->setGeometry(at(180, 2130, 2655, 1035));
    auto *display = new QLineEdit(initialSpeedDisplay(effect), delay);
    display->setObjectName(speedDisplayName(effect));
    display->setReadOnly(true);
    display->setAlignment(Qt::AlignCenter);
    display->setFocusPolicy(Qt::NoFocus);
    // The display is centred in the 2655-twip Delay frame: (2655 - 675) / 2 puts it 990 twips from
    // the frame's left.
    display->setGeometry(twips((2655 - 675) / 2, 240, 675, 285));
    display->setAccessibleName(effectFieldName(caption, delay->title() + QStringLiteral(" shown")));
    auto *maxLabel = new QLabel(QStringLiteral("Max"), delay);
    maxLabel->setGeometry(twips(120, 270, 500, 240));
    auto *minLabel = new QLabel(QStringLiteral("Min"), delay);
    // The Min label mirrors the Max label, 120 twips in from the right edge and 500 wide, so it
    // starts at 2035 twips.
    minLabel->setGeometry(twips(2655 - 120 - 500, 270, 500, 240));
    minLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *slider = new QSlider(Qt::Horizontal, delay);
    slider->setObjectName(speedControlName(effect));
    slider->setRange(kSliderMin, kSliderMax);
    slider->setPageStep(kSliderLargeChange);
    slider->setSingleStep(kSliderSmallChange);
    // The value is set before the connect below, so the display's first text comes from
    // initialSpeedDisplay() and not from a valueChanged signal.
    slider->setValue(kSliderInitial);
    slider->setGeometry(twips(90, 570, 2475, 375));
    slider->setAccessibleName(effectFieldName(caption, delay->title()));
    // The connection has context as its receiver, so it ends when context is destroyed.
    QObject::connect(slider, &QSlider::valueChanged, context,
                     [display, e](int value) { display->setText(speedDisplayText(effects()[e], value)); });
    built.slider = slider;
    built.speedDisplay = display;

    // The effect's picture.
    auto *picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("picIllustration") + caption);
    picture->setGeometry(at(3000, 900, 2475, 1755));
    picture->setAlignment(Qt::AlignCenter);
    built.picture = picture;
    return built;
}

} // namespace tarvo
