#pragma once
// A menu bar that wraps onto a second row instead of folding the menus that do not fit into an
// extension button: every menu stays in sight at the window's fixed width.

#include <QMenuBar>

namespace spectrograph::shell {

class WrappingMenuBar : public QMenuBar {
    Q_OBJECT
public:
    explicit WrappingMenuBar(QWidget* parent = nullptr);

    // The second row: one entry for each menu of the first row that does not fit there.
    QMenuBar* secondRow() const { return m_secondRow; }
    // The menus of the first row that are shown on the second.
    QList<QAction*> wrappedActions() const { return m_wrapped; }

    // The width that holds every shown entry on the first row.
    int oneRowWidth() const;

    QSize sizeHint() const override;
Q_SIGNALS:
    // Menus were shown, hidden, added or renamed: the width for one row may be another.
    void entriesChanged();

public:
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void actionEvent(QActionEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void wrap();
    int firstRowHeight() const;
    int secondRowHeight() const;

    QMenuBar* m_secondRow = nullptr;
    QList<QAction*> m_wrapped;
    bool m_wrapping = false;
};

}  // namespace spectrograph::shell
