#pragma once
// The publisher's worker window: time of the last request, the last address found and the
// last reply.

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velisto {

class PublisherWorker;

class Form1 : public QWidget {
    Q_OBJECT
public:
    explicit Form1(PublisherWorker& worker, QWidget* parent = nullptr);

private:
    void refresh();

    PublisherWorker& m_worker;
    QLabel* m_lblT = nullptr;
    QLabel* m_lblWanIp = nullptr;
    QPlainTextEdit* m_text1 = nullptr;
    QPushButton* m_cmdHide = nullptr;
};

}  // namespace velisto
