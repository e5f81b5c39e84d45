/*
 * Shows a row with a list of preset sizes, width and height spin boxes and a Fill check box. The
 * presets come from outputPresets; a preset with an empty size stands for the applet's size, and a
 * final "Custom size" entry follows them. choose copies a preset's size into the boxes while
 * m_choosing is set. typed looks for a preset of equal size and selects it or Custom. Both paths,
 * and toggling Fill, emit changed.
 */
#include "gui/dialogs/output_size_box.h"

#include "core/output_fit.h"
#include "export/export_request.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace tarvo {

namespace {

// A preset with an empty size shows the applet's numbers, for example "label (320 x 200)" for a
// 320 by 200 applet.
QString presetText(const OutputPreset &preset, QSize applet)
{
    if (preset.size.isEmpty())
        return QStringLiteral("%1 (%2 x %3)").arg(QString::fromLatin1(preset.label)).arg(applet.width()).arg(applet.height());
    return QString::fromLatin1(preset.label);
}

QSize presetSize(const OutputPreset &preset, QSize applet) { return preset.size.isEmpty() ? applet : preset.size; }

} // namespace

OutputSizeBox::OutputSizeBox(QSize applet, QWidget *parent) : QWidget(parent), m_applet(applet)
{
    setObjectName(QStringLiteral("outputSize"));
    m_presets = new QComboBox(this);
    m_presets->setObjectName(QStringLiteral("cboOutputSize"));
    m_presets->setAccessibleName(QStringLiteral("Picture size"));
    int count = 0;
    const OutputPreset *presets = outputPresets(&count);
    for (int i = 0; i < count; ++i)
        m_presets->addItem(presetText(presets[i], applet));
    m_presets->addItem(QStringLiteral("Custom size"));
    m_width = new QSpinBox(this);
    m_width->setObjectName(QStringLiteral("txtOutputWidth"));
    m_width->setAccessibleName(QStringLiteral("Picture width"));
    m_height = new QSpinBox(this);
    m_height->setObjectName(QStringLiteral("txtOutputHeight"));
    m_height->setAccessibleName(QStringLiteral("Picture height"));
    // The size shown below follows the typing.
    for (QSpinBox *box : {m_width, m_height})
        box->setRange(1, kMaxExportSide);
    auto *by = new QLabel(QStringLiteral("x"), this);
    by->setObjectName(QStringLiteral("lblOutputBy"));
    m_fill = new QCheckBox(QStringLiteral("F&ill (crop)"), this);
    m_fill->setObjectName(QStringLiteral("chkFill"));
    m_fill->setAccessibleName(QStringLiteral("Fill the picture, cropping the effect"));
    m_fill->setToolTip(QStringLiteral("Cover a picture of another shape with the effect, cutting off what overhangs, "
                                      "instead of fitting it whole with its background around it"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_presets);
    row->addWidget(m_width);
    row->addWidget(by);
    row->addWidget(m_height);
    row->addWidget(m_fill);
    setTabOrder(m_presets, m_width);
    setTabOrder(m_width, m_height);
    setTabOrder(m_height, m_fill);
    setFocusProxy(m_presets);

    // The first preset is shown before any signal is connected, so this changed reaches no
    // receiver.
    choose(0);
    // activated fires only for a choice the user makes, not for the setCurrentIndex calls in
    // choose and typed, so no loop arises.
    connect(m_presets, &QComboBox::activated, this, &OutputSizeBox::choose);
    connect(m_width, &QSpinBox::valueChanged, this, &OutputSizeBox::typed);
    connect(m_height, &QSpinBox::valueChanged, this, &OutputSizeBox::typed);
    connect(m_fill, &QCheckBox::toggled, this, &OutputSizeBox::changed);
}

QSize OutputSizeBox::outputSize() const { return QSize(m_width->value(), m_height->value()); }

bool OutputSizeBox::fill() const { return m_fill->isChecked(); }

QWidget *OutputSizeBox::firstField() const { return m_presets; }

void OutputSizeBox::choose(int index)
{
    int count = 0;
    const OutputPreset *presets = outputPresets(&count);
    // The Custom entry sits at index count and falls out here without emitting changed.
    if (index < 0 || index >= count)
        return; // "Custom size": the boxes keep what they hold
    const QSize size = presetSize(presets[index], m_applet);
    // Without this flag, setting the width alone would make typed see a half-updated pair, match
    // no preset and select Custom.
    m_choosing = true;
    m_width->setValue(std::min(size.width(), kMaxExportSide));
    m_height->setValue(std::min(size.height(), kMaxExportSide));
    m_choosing = false;
    m_presets->setCurrentIndex(index);
    emit changed();
}

void OutputSizeBox::typed()
{
    if (m_choosing)
        return;
    int count = 0;
    const OutputPreset *presets = outputPresets(&count);
    // The Custom entry is at index count because it was added after all the presets. The earliest
    // preset with an equal size wins.
    int match = count; // "Custom size"
    for (int i = 0; i < count; ++i) {
        if (presetSize(presets[i], m_applet) == outputSize()) {
            match = i;
            break;
        }
    }
    m_presets->setCurrentIndex(match);
    emit changed();
}

} // namespace tarvo
