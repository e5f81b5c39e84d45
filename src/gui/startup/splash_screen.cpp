/*
 * Shows the about splash and plays its short animation, then hands over to the main window. Timer1
 * fires once to start things: it plays the sound and begins a chain of single-shot step ticks. The
 * ticks are measured against a clock that setClock can replace, so a tick that comes too early is
 * scheduled again instead of moving on. Each step shows a frame from kFrames while it comes before
 * kLastFrameStep, and every step emits stepEnded. After kSteps steps, or when the user closes the
 * window, finish hides the splash and runs the main-window callback once.
 */
#include "gui/startup/splash_screen.h"

#include <QKeyEvent>

#include "gui/widgets/window_geometry.h"
#include "core/seams.h"
#include "format/user_files.h"
#include "artwork/splash_artwork.h"

#include <QCloseEvent>
#include <QFrame>
#include <QFontInfo>
#include <QLabel>

namespace tarvo {

namespace {


// What each frame shows and hides; frame 0 changes nothing. The pictures
// that are repainted at once are the scene and the lettering pose shown.
struct FrameChange {
    std::initializer_list<int> shown;
    std::initializer_list<int> hidden;
    std::initializer_list<int> repainted;
};
// Indexed by frame number; the entries name images by their slot in m_images. Example: frame 1
// shows images 2 and 8, hides 3, 4 and 5, and repaints the scene (1) and image 2.
const FrameChange kFrames[6] = {
    {{}, {}, {}},
    {{2, 8}, {3, 4, 5}, {1, 2}},
    {{3, 7}, {2, 4, 5, 8}, {1, 3}},
    {{4, 8, 9}, {2, 3, 5, 7}, {1, 4}},
    {{5}, {2, 3, 4, 8, 9}, {1, 5}},
    {{8}, {2, 3, 4, 5}, {}},
};

} // namespace

bool SplashScreen::textFits(const QLabel *label)
{
    // The label's font measures its text as wrapped into the contents rectangle with the label's
    // alignment. Text that would spill out in either direction does not fit.
    const QSize need = label->fontMetrics()
                           .boundingRect(label->contentsRect(), int(label->alignment()), label->text())
                           .size();
    return need.width() <= label->contentsRect().width() && need.height() <= label->contentsRect().height();
}

void SplashScreen::shrinkToFit(QLabel *label)
{
    QFont font = label->font();
    // A font set in points has no pixel size, so the pixel size actually used is read back before
    // it is stepped down one pixel at a time.
    if (font.pixelSize() <= 0)
        font.setPixelSize(QFontInfo(font).pixelSize());
    // Stops at 6 px even if the text still overflows. Example: 11-px text that fits at 9 px stops
    // after two passes.
    while (!textFits(label) && font.pixelSize() > 6) {
        font.setPixelSize(font.pixelSize() - 1);
        label->setFont(font);
    }
}

QString SplashScreen::aboutText()
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Tarvo \u00A9 1996 Brellow Software") + crlf
           + QStringLiteral("For more information about Tarvo,") + crlf
           + QStringLiteral("please see the Help file or") + crlf
           + QStringLiteral("visit the Brellow Software web site at") + crlf
           + QStringLiteral("www.brellow.example");
}

SplashScreen::SplashScreen(std::function<void()> showMainForm, const QString &programFolder,
                           QWidget *parent)
    : QWidget(parent), m_showMainForm(std::move(showMainForm)), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("frmSplashscreen"));
    setWindowTitle(QStringLiteral("Tarvo"));
    // Closing the splash does not quit the application, even when it is the last window open.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFixedSize(twips(0, 0, 4965, 7935).size());

    m_panel2 = new QFrame(this);
    m_panel2->setObjectName(QStringLiteral("SSPanel2"));
    m_panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel2->setLineWidth(2);
    m_panel2->setGeometry(twips(30, 30, 4905, 7875));

    m_picture1 = new QWidget(m_panel2);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(twips(300, 150, 4365, 5415));
    m_picture1->setAutoFillBackground(true);
    QPalette dark = m_picture1->palette();
    dark.setColor(QPalette::Window, QColor(0x10, 0x12, 0x40));
    m_picture1->setPalette(dark);

    // Each image is a translucent label on Picture1, kept in m_images under its number. Later
    // siblings are drawn on top, so the order of creation is the stacking order.
    auto makeImage = [this](int n, const QRect &rect, const QPixmap &pixmap) {
        auto *label = new QLabel(m_picture1);
        label->setObjectName(QStringLiteral("Image%1").arg(n));
        label->setGeometry(rect);
        label->setPixmap(pixmap);
        label->setAttribute(Qt::WA_TranslucentBackground);
        m_images[n] = label;
    };
    // Back to front: Image1, Image4, Image5, Image3, Image2, Image7, Image8, Image9.
    makeImage(1, splash::kSceneRect, splash::scene());
    makeImage(4, splash::kLetteringRect, splash::lettering(2));
    makeImage(5, splash::kLetteringRect, splash::lettering(3));
    makeImage(3, splash::kLetteringRect, splash::lettering(1));
    makeImage(2, splash::kLetteringRect, splash::lettering(0));
    makeImage(7, splash::kHeadHighRect, splash::headHighOverlay());
    makeImage(8, splash::kFaceRect, splash::faceOverlay());
    makeImage(9, splash::kHeadLowRect, splash::headLowOverlay());
    // Image7 starts hidden; frame 2 is the first frame to show it.
    m_images[7]->hide();

    m_panel1 = new QFrame(m_panel2);
    m_panel1->setObjectName(QStringLiteral("SSPanel1"));
    m_panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    m_panel1->setLineWidth(2);
    m_panel1->setGeometry(twips(540, 5790, 3765, 1605));
    m_label1 = new QLabel(aboutText(), m_panel1);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(twips(90, 150, 3585, 1005));
    m_label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont small = m_label1->font();
    small.setPixelSize(11);
    m_label1->setFont(small);
    m_label2 = new QLabel(QStringLiteral("Tarvo v1.4"), m_panel1);
    m_label2->setObjectName(QStringLiteral("Label2"));
    m_label2->setGeometry(twips(90, 1200, 3585, 300));
    m_label2->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont bold = m_label2->font();
    bold.setBold(true);
    m_label2->setFont(bold);
    // The fonts of the machine decide how much room the lines need: a font
    // with taller lines is made smaller until every line fits its label.
    for (QLabel *label : {m_label1, m_label2})
        shrinkToFit(label);

    // Centred on the screen.
    centreOnScreen(this);

    // The default clock counts milliseconds since construction; setClock replaces it.
    m_elapsed.start();
    m_now = [this] { return m_elapsed.elapsed(); };

    m_timer1.setObjectName(QStringLiteral("Timer1"));
    // Timer1 starts the animation once: onTimer1 stops it at its first timeout.
    m_timer1.setInterval(kStepMs);
    connect(&m_timer1, &QTimer::timeout, this, &SplashScreen::onTimer1);
    m_timer1.start();

    m_stepTimer.setSingleShot(true);
    // PreciseTimer keeps each wake-up close to its deadline; any early wake-up is caught in
    // onStepTick.
    m_stepTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_stepTimer, &QTimer::timeout, this, &SplashScreen::onStepTick);
}

void SplashScreen::setClock(std::function<qint64()> nowMs) { m_now = std::move(nowMs); }

bool SplashScreen::isImageShown(int n) const
{
    // Numbers out of range and empty slots count as hidden. isHidden answers even while the splash
    // itself is not on screen.
    return n >= 1 && n <= 9 && m_images[n] && !m_images[n]->isHidden();
}

void SplashScreen::onTimer1()
{
    m_timer1.stop();
    // A later timeout, or one after the user has closed the splash, starts nothing.
    if (m_started || m_finished)
        return;
    m_started = true;

    // The animation does not wait for the sound.
    seams().sound->playAsync(dataFilePath(m_programFolder, QStringLiteral("tarvo.wav")));

    m_step = 0;
    m_stepStart = m_now();
    scheduleStepTick();
}

void SplashScreen::scheduleStepTick()
{
    // Time left in the current step, clamped to 0..m_stepMs. Example: with a 100 ms step started
    // at 1000 and checked at 1030, it waits 70 ms; an overdue step fires at once.
    const qint64 remaining = m_stepStart + m_stepMs - m_now();
    m_stepTimer.start(int(qBound(qint64(0), remaining, qint64(m_stepMs))));
}

void SplashScreen::onStepTick()
{
    if (!m_started || m_finished || m_step >= kSteps)
        return;
    if (m_now() - m_stepStart < m_stepMs) {
        scheduleStepTick(); // woken too early: the step is not over yet
        return;
    }
    // The step number is kept before the increment, so stepEnded reports the step that has just
    // ended.
    const int k = m_step;
    // Steps from kLastFrameStep on change no images and only let time pass.
    if (k < kLastFrameStep)
        applyFrame(frameOfStep(k));
    ++m_step;
    emit stepEnded(k);
    // The last step ends the splash at once instead of scheduling another tick.
    if (m_step == kSteps) {
        finish();
        return;
    }
    // The next step is timed from after the frame was applied, so drawing time does not shorten
    // it.
    m_stepStart = m_now();
    scheduleStepTick();
}

void SplashScreen::applyFrame(int frame)
{
    const FrameChange &change = kFrames[frame];
    for (int n : change.shown)
        m_images[n]->show();
    for (int n : change.hidden)
        m_images[n]->hide();
    // While the splash is not visible, only the visibility changes are recorded; nothing is drawn.
    if (isVisible()) {
        for (int n : change.repainted)
            m_images[n]->repaint();
    }
}

void SplashScreen::finish()
{
    // m_finished makes any Timer1 timeout or step tick still pending do nothing.
    m_finished = true;
    m_timer1.stop();
    m_stepTimer.stop();
    hide();
    // finish can run both at the last step and on close; m_mainShown lets the callback run only
    // the first time.
    if (!m_mainShown) {
        m_mainShown = true;
        if (m_showMainForm)
            m_showMainForm();
    }
}

void SplashScreen::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // These keys close the window, which goes through closeEvent and so through finish.
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void SplashScreen::closeEvent(QCloseEvent *event)
{
    // Closed by the user: no (further) animation; the main window is shown.
    finish();
    event->accept();
}

} // namespace tarvo
