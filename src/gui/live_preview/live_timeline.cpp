/*
 * Keeps a slider and a time label in step with the live preview's clock, and turns the user's
 * moves of the slider into moments in the loop. showMoment() raises m_showing around its own
 * changes, so onValueChanged() emits moved() only for changes the user makes. The loop is split
 * into slider steps of m_unit milliseconds, which sliderMoment() and moved() turn back into
 * milliseconds.
 */
#include "gui/live_preview/live_timeline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

#include <algorithm>
#include <cmath>

namespace tarvo {

namespace {

// The most slider steps a loop is divided into (whole milliseconds up to this).
constexpr double kMostSteps = 1000000;

QString seconds(double ms) { return QString::number(ms / 1000.0, 'f', 1); }

} // namespace

LiveTimeline::LiveTimeline(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("fraTimeline"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("sldTimeline"));
    m_slider->setAccessibleName(QStringLiteral("Moment in the loop"));
    m_slider->setRange(0, 0);
    m_slider->setEnabled(false);
    m_time = new QLabel(this);
    m_time->setObjectName(QStringLiteral("lblTime"));
    m_time->setAccessibleName(QStringLiteral("Time"));
    m_time->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_time->setMinimumWidth(m_time->fontMetrics().horizontalAdvance(QStringLiteral("000.0 / 000.0 s")));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_slider, 1);
    row->addWidget(m_time);

    connect(m_slider, &QSlider::sliderPressed, this, &LiveTimeline::grabbed);
    connect(m_slider, &QSlider::valueChanged, this, &LiveTimeline::onValueChanged);
}

void LiveTimeline::showMoment(double ms, double loopMs)
{
    m_showing = true; // the slider follows the clock; that is no move of the user's
    if (loopMs != m_loopMs) {
        m_loopMs = loopMs;
        // A step is one millisecond until the loop passes a million of them: a 3,000,000 ms loop
        // gets 3 ms steps and a range of 0 to 1,000,000, which keeps the range well within int.
        m_unit = std::max(1.0, loopMs / kMostSteps);
        m_slider->setEnabled(loopMs > 0);
        m_slider->setRange(0, loopMs > 0 ? int(std::floor(loopMs / m_unit)) : 0);
        const int page = std::max(1, m_slider->maximum() / 20);
        m_slider->setPageStep(page);
        m_slider->setSingleStep(std::max(1, page / 10));
    }
    if (loopMs > 0) {
        // A time past the loop folds back into it, so 5,000 ms in a 4,800 ms loop shows as 200 ms;
        // a negative time shows as 0.
        const double at = std::fmod(std::max(0.0, ms), loopMs);
        // While the user holds the slider, the clock does not move it from under the pointer.
        if (!m_slider->isSliderDown())
            m_slider->setValue(int(std::lround(at / m_unit)) % (m_slider->maximum() + 1));
        m_time->setText(seconds(at) + QStringLiteral(" / ") + seconds(loopMs) + QStringLiteral(" s"));
    } else if (loopMs == 0) {
        m_slider->setValue(0);
        m_time->setText(QStringLiteral("still"));
    } else {
        m_slider->setValue(0);
        m_time->setText(seconds(ms) + QStringLiteral(" s"));
    }
    m_showing = false;
}

double LiveTimeline::sliderMoment() const { return m_slider->value() * m_unit; }

void LiveTimeline::onValueChanged(int value)
{
    // Changes made by showMoment(), and any made while no loop is known, are not the user's moves.
    if (m_showing || !(m_loopMs > 0))
        return;
    emit moved(value * m_unit);
}

} // namespace tarvo
