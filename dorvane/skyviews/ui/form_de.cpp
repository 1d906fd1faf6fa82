/*
 * Graphs the Earth's declination over a range of years, working it out in small portions so that
 * the dialog stays responsive. cmdGraph_Click() checks the years and creates the series, then
 * starts a timer whose ticks call computePoints(). Each tick adds some points and redraws the
 * whole chart from the series until it is done. Pic1_MouseMove() reverses the drawing scale to
 * turn a pixel back into a date and a value, so the two formulas must change together.
 */
#include "dorvane/skyviews/ui/form_de.h"

#include "common/date_value.h"
#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "platform/user_prompts.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace dorvane::skyviews::ui {

namespace {

constexpr int kWidth = 431;
constexpr int kHeight = 278;
// Half the height of the value axis: the chart runs from 3.5 at the top to -3.5 at the bottom,
// which leaves a margin beyond the lines at 3 and -3.
constexpr double kTop = 3.5;
// Points computed between two looks at the event loop.
constexpr int kPointsPerStep = 20;

}  // namespace

FormDe::FormDe(const ChartServices& services, QWidget* parent) : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("FormDe"));
    setWindowTitle(QStringLiteral("Plot Jovicentric Declination of the Earth"));
    auto* grid = new QGridLayout(this);
    Pic1 = new ChartPicture("Pic1", this);
    Pic1->setFixedSize(kWidth, kHeight);
    connect(Pic1, &ChartPicture::pointerMoved, this, &FormDe::Pic1_MouseMove);
    grid->addWidget(Pic1, 0, 0);
    auto* column = new QVBoxLayout;
    LBLDate = namedLabel(this, "LBLDate");
    LBLDe = namedLabel(this, "LBLDe");
    column->addWidget(LBLDate);
    column->addWidget(LBLDe);
    // The boxes start with five years either side of the program's year: 2020 would offer 2015 to
    // 2025.
    const int year = engine::splitDateValue(m_services.state.clock.ProgramTime).year;
    const auto yearBox = [&](const char* name, int value, const QString& tip) {
        auto* box = new QLineEdit(QString::number(value), this);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(tip);
        column->addWidget(box);
        return box;
    };
    column->addWidget(namedLabel(this, "Label1", QStringLiteral("From Year:")));
    TxtY1 = yearBox("TxtY1", year - 5, QStringLiteral("Enter beginning year in YYYY format."));
    column->addWidget(namedLabel(this, "Label2", QStringLiteral("To Year:")));
    TxtY2 = yearBox("TxtY2", year + 5, QStringLiteral("Enter ending year in YYYY format."));
    auto* graph = new QPushButton(QStringLiteral("Graph"), this);
    graph->setObjectName(QStringLiteral("cmdGraph"));
    graph->setToolTip(
        QStringLiteral("Graph the Jovicentric declination of the Earth for the indicated years."));
    // Keeps Enter in a year box from pressing Graph, which a dialog does with auto-default
    // buttons.
    graph->setAutoDefault(false);
    connect(graph, &QPushButton::clicked, this, &FormDe::cmdGraph_Click);
    column->addWidget(graph);
    column->addStretch();
    grid->addLayout(column, 0, 1);

    m_chart = QImage(kWidth, kHeight, QImage::Format_RGB32);
    m_chart.fill(QColor(0, 128, 128));
    Pic1->setImage(m_chart);
    // An interval of 0 fires as soon as waiting events are handled, so mouse moves, closing and a
    // new Graph get their turn between portions.
    m_points.setInterval(0);
    connect(&m_points, &QTimer::timeout, this, &FormDe::computePoints);
}

FormDe::~FormDe() = default;

void FormDe::cmdGraph_Click() {
    const common::Result<DeRange> range = deRangeFrom(TxtY1->text(), TxtY2->text());
    // Leaving here touches neither the series nor the timer, so a chart under way carries on after
    // a refused entry.
    if (!range.ok()) {
        m_services.prompts.message(range.errorText(), range.error().code == kStartYearError
                                                          ? QStringLiteral("Start Year Error")
                                                          : QStringLiteral("End Year Error"));
        return;
    }
    // Years entered in reverse are accepted, and the boxes are rewritten to show the order in use.
    if (range.value().swapped) {
        TxtY1->setText(QString::number(range.value().firstYear));
        TxtY2->setText(QString::number(range.value().lastYear));
    }
    // A new Graph replaces the chart under way.
    m_series = std::make_unique<EarthDeclinationSeries>(range.value());
    draw();
    m_points.start();
}

void FormDe::computePoints() {
    if (!m_series || m_series->done()) {
        m_points.stop();
        return;
    }
    m_series->computeNext(kPointsPerStep);
    draw();
    if (m_series->done()) {
        m_points.stop();
        m_notGraphed = false;
        Q_EMIT chartFinished();
    }
}

void FormDe::finish() {
    // Ends because computePoints() stops the timer once the series is done, or at once if there is
    // none.
    while (m_points.isActive())
        computePoints();
}

void FormDe::done(int result) {
    m_points.stop();
    QDialog::done(result);
}

void FormDe::draw() {
    m_chart.fill(QColor(0, 128, 128));
    if (!m_series)
        return;
    // At least 1, since both the scale here and the one in the read-out divide by it or multiply
    // by it as the width of the chart in days.
    const double n = std::max(1, m_series->range().days());
    const auto at = [&](double x, double y) {
        // With 365 days, day 0 lands on x 0 and day 365 on 430, the last column. Upwards is
        // positive: 3.5 gives y 0, 0 gives 138.5 and -3.5 gives 277, the last row.
        return QPointF(x * (kWidth - 1) / n, (kTop - y) * (kHeight - 1) / (2 * kTop));
    };
    QPainter p(&m_chart);
    QFont font = p.font();
    font.setPixelSize(10);
    p.setFont(font);
    const auto text = [&](double x, double y, const QString& s) {
        const QPointF c = at(x, y);
        // drawText() takes the baseline, so the ascent is added to make the given point the top of
        // the text.
        p.drawText(QPointF(c.x(), c.y() + p.fontMetrics().ascent()), s);
    };
    p.setPen(Qt::white);
    p.drawLine(at(0, 0), at(n, 0));
    p.setPen(QPen(Qt::white, 1, Qt::DotLine));
    for (int y : {3, 2, 1, -3, -2, -1})
        p.drawLine(at(0, y), at(n, y));
    p.setPen(Qt::white);
    for (int y = 3; y >= -3; --y)
        text(1, y, QString::number(y));
    const std::vector<DePoint>& points = m_series->points();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const DePoint& pt = points[i];
        p.setPen(Qt::white);
        // The first point has no predecessor to join to and is drawn as a dot.
        if (i == 0)
            p.drawPoint(at(pt.day, pt.earthDec));
        else
            p.drawLine(at(points[i - 1].day, points[i - 1].earthDec), at(pt.day, pt.earthDec));
        if (pt.newYear != 0) {
            p.setPen(QColor(255, 255, 0));
            p.drawLine(at(pt.day, -kTop), at(pt.day, kTop));
            p.setPen(Qt::white);
            text(pt.day, -3.1, QString::number(pt.newYear));
        }
    }
    // The painter has to let go of the image before it is handed to the widget.
    p.end();
    Pic1->setImage(m_chart);
}

void FormDe::Pic1_MouseMove(int x, int y) {
    if (m_notGraphed || !m_series)
        return;
    const double n = std::max(1, m_series->range().days());
    // Rounds to a whole day, with halves going to the even one: over 365 days, x 215 gives 182.5
    // and so day 182. The value comes from the pointer's height, not from the curve.
    const double days = common::roundHalfEven(x * n / (kWidth - 1));
    const double value = kTop - y * 2 * kTop / (kHeight - 1);
    LBLDe->setText(common::formatNumber(value, u"0.00"));
    LBLDate->setText(common::formatDate(m_series->range().startDate + days, u"mm/dd/yyyy"));
}

}  // namespace dorvane::skyviews::ui
