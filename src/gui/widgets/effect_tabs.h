// The effect tab control ssTabs: two rows of six tabs above one page per effect.
// A click on a tab selects it first and then takes the focus, so that a field
// left by that click is checked with the new tab already selected. A font box
// of the tool strip is checked before the tab changes (see mousePressEvent).
// Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn and Ctrl+PgUp (anywhere in the window)
// and Left and Right (on the focused strip) select a tab the same way.
#pragma once

#include <QStringList>
#include <QVector>
#include <QWidget>

namespace tarvo {

class EffectTabs : public QWidget {
    Q_OBJECT
public:
    explicit EffectTabs(QWidget *parent = nullptr);

    // Adds a tab; its page covers the control below the tab rows. Children of the
    // page are placed in the control's own coordinates minus pageTop().
    QWidget *addTab(const QString &caption);

    int count() const { return int(m_captions.size()); }
    QString tabText(int index) const { return m_captions.value(index); }
    int currentIndex() const { return m_current; }
    void setCurrentIndex(int index);
    QWidget *page(int index) const { return m_pages.value(index); }
    QRect tabRect(int index) const;

    // Selects a tab as the user's click on it does: a box outside the pages
    // is left (and checked) first, a refused value keeps the tab; then the
    // strip takes the focus, so that a box on the page is checked with the
    // new tab selected. False when a box refused its value.
    bool selectByUser(int index);
    // The tab `step` places after (before, when negative) the selected one,
    // round the ends.
    int stepFromCurrent(int step) const;

    static constexpr int kTabsPerRow = 6;
    static constexpr int kRowHeight = 18;
    int pageTop() const { return 2 * kRowHeight + 1; }

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QStringList m_captions;
    QVector<QWidget *> m_pages;
    int m_current = -1;
};

} // namespace tarvo
