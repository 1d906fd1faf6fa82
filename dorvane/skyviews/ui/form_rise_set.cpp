/*
 * Charts for one year, one pixel row per day, when Jupiter and the Sun are above the observer's
 * horizon. CmdCalc_Click checks the year, makes a fresh YearlyVisibility and a white image, and
 * starts the timer m_rows. Each timeout runs computeRow, which computes a day, paints its row into
 * m_chart and shows the image, until the last day stops the timer and chartFinished is emitted.
 * The active timer is what marks a computation as under way: computing() and finish() test it, and
 * done() ends the work by stopping it.
 */
#include "dorvane/skyviews/ui/form_rise_set.h"

#include "common/number_text.h"
#include "dorvane/engine/ephemeris.h"
#include "dorvane/engine/text_helpers.h"
#include "dorvane/skyviews/chart_settings.h"
#include "dorvane/skyviews/ui/chart_picture.h"
#include "platform/user_prompts.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace dorvane::skyviews::ui {

namespace {

// The time axis above the chart: LOCAL TIME and the hours every three hours.
QPixmap timeStrip(int chartLeft) {
    QPixmap pm(kYearlyWidth + chartLeft + 15, 25);
    pm.fill(QColor(240, 240, 240));
    QPainter p(&pm);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    p.drawText(QRect(0, 0, pm.width(), 12), Qt::AlignHCenter, QStringLiteral("LOCAL TIME"));
    const char* hours[] = {"12AM", "3AM", "6AM", "9AM", "NOON", "3PM", "6PM", "9PM"};
    for (int i = 0; i < 8; ++i) {
        // Each label is centred on its hour: the text box is 30 wide and starts 15 to the left.
        // With chartLeft 33, 12AM is centred on x = 33 and NOON (i = 4) on 33 plus half of
        // kYearlyWidth.
        const int x = chartLeft + static_cast<int>(std::lround(i * 3 * kYearlyWidth / 24.0));
        p.drawText(QRect(x - 15, 12, 30, 12), Qt::AlignHCenter, QString::fromLatin1(hours[i]));
    }
    return pm;
}

// The month axis beside the chart: the month names in their bands, a tick between months.
QPixmap monthStrip(int days) {
    QPixmap pm(33, days);
    pm.fill(QColor(240, 240, 240));
    QPainter p(&pm);
    QFont font = p.font();
    font.setPixelSize(9);
    p.setFont(font);
    const char* names[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                           "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    const bool leap = days == 366;
    int start = 0;
    for (int m = 1; m <= 12; ++m) {
        // The two years only supply month lengths, with and without a leap day. For 365 days JAN
        // starts at row 0, FEB at 31 and MAR at 59; for 366 days MAR starts at 60.
        const int length = QDate(leap ? 2024 : 2025, m, 1).daysInMonth();
        p.drawText(QRect(0, start, 28, length), Qt::AlignCenter, QString::fromLatin1(names[m - 1]));
        p.drawLine(26, start, 32, start);
        start += length;
    }
    return pm;
}

QLabel* legend(QWidget* parent, const char* name, const QString& text, const QString& tip, Visibility v,
               bool whiteText) {
    auto* l = namedLabel(parent, name, text);
    l->setToolTip(tip);
    l->setAlignment(Qt::AlignCenter);
    // A label does not fill its own background by default, so without this the colour set below
    // would not show.
    l->setAutoFillBackground(true);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, visibilityColour(v));
    pal.setColor(QPalette::WindowText, whiteText ? Qt::white : Qt::black);
    l->setPalette(pal);
    return l;
}

}  // namespace

FormRiseSet::FormRiseSet(const ChartServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setObjectName(QStringLiteral("FormRiseSet"));
    setWindowTitle(QStringLiteral("Yearly Visibility Schedule"));
    auto* grid = new QGridLayout(this);
    // The axis strips sit flush against the chart: the time strip above, the months left of it.
    auto* area = new QWidget(this);
    auto* PicX = namedLabel(area, "PicX");
    PicX->setPixmap(timeStrip(33));
    PicX->setGeometry(0, 0, PicX->pixmap().width(), 25);
    auto* PicY = namedLabel(area, "PicY");
    PicY->setPixmap(monthStrip(365));
    PicY->setGeometry(0, 25, 33, 365);
    Pic1 = new ChartPicture("Pic1", area);
    // The picture starts at (33, 25), the width of the month strip and the height of the time
    // strip, and its 366 rows leave room for a leap year.
    Pic1->setGeometry(33, 25, kYearlyWidth, 366);
    area->setFixedSize(std::max(PicX->width(), 33 + kYearlyWidth), 25 + 366);
    connect(Pic1, &ChartPicture::pointerMoved, this, &FormRiseSet::showPointer);
    grid->addWidget(area, 0, 0, 2, 1);

    auto* column = new QVBoxLayout;
    column->setContentsMargins(10, 0, 0, 0);
    column->addWidget(namedLabel(this, "Label5", QStringLiteral("Set Year")));
    TxtGraphYear = new QLineEdit(this);
    TxtGraphYear->setObjectName(QStringLiteral("TxtGraphYear"));
    // Connected before the text is first set at the end of the constructor, so that setText also
    // fills m_graphYear. The number follows each change of the box, whether typed or made by Next
    // Year.
    connect(TxtGraphYear, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_graphYear = common::val(text); });
    column->addWidget(TxtGraphYear);
    const auto button = [&](const char* name, const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        // In a dialog Enter presses an auto-default button, so pressing Enter in the year box
        // would otherwise set one off.
        b->setAutoDefault(false);
        column->addWidget(b);
        return b;
    };
    connect(button("CmdCalc", QStringLiteral("&Calc"),
                   QStringLiteral("Calculate visibility for the indicated year.")),
            &QPushButton::clicked, this, &FormRiseSet::CmdCalc_Click);
    connect(button("CmdNextYear", QStringLiteral("&Next Year"), QStringLiteral("Increment the year.")),
            &QPushButton::clicked, this,
            [this] { TxtGraphYear->setText(common::plainText(m_graphYear + 1)); });
    connect(button("CmdExit", QStringLiteral("E&xit"), QStringLiteral("Leave this routine.")),
            &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    column->addWidget(namedLabel(this, "Label6", QStringLiteral("Above Horizon")));
    column->addWidget(legend(this, "Label3", QStringLiteral("Jup"), QStringLiteral("Only Jupiter is up."),
                             Visibility::JupiterOnly, true));
    column->addWidget(legend(this, "Label2", QStringLiteral("Sun"), QStringLiteral("Only the Sun is up."),
                             Visibility::SunOnly, false));
    column->addWidget(legend(this, "Label1", QStringLiteral("Jup and Sun"),
                             QStringLiteral("Jupiter and the Sun are both up."), Visibility::Both, true));
    column->addWidget(legend(this, "Label4", QStringLiteral("Neither"),
                             QStringLiteral("Jupiter and the Sun are both below the horizon."),
                             Visibility::Neither, false));
    const auto option = [&](const char* name, const QString& caption, const QString& tip, ChartSwitch which) {
        auto* box = new QCheckBox(caption, this);
        box->setObjectName(QString::fromLatin1(name));
        box->setToolTip(tip);
        box->setChecked(readChartSwitch(m_services.settings, which));
        // A click only stores the switch. computeRow reads the boxes themselves, so a finished
        // chart keeps its look until the next Calc.
        connect(box, &QCheckBox::clicked, this,
                [this, which](bool on) { storeChartSwitch(m_services.settings, which, on); });
        column->addWidget(box);
        return box;
    };
    ChkGrid = option("ChkGrid", QStringLiteral("Grid"), QStringLiteral("Use 3 hour grid lines."),
                     ChartSwitch::RiseSetGrid);
    ChkHiRes = option("ChkHiRes", QStringLiteral("High Res"),
                      QStringLiteral("High Resolution runs much slower put gives cleaner lines."),
                      ChartSwitch::RiseSetHiRes);
    column->addStretch();
    grid->addLayout(column, 0, 1, 2, 1);

    TxtGraphYear->setText(QString::number(engine::splitDateValue(m_services.state.clock.ProgramTime).year));
    // An interval of 0 fires whenever the event loop has handled its waiting events, so rows are
    // computed between clicks and repaints.
    m_rows.setInterval(0);
    connect(&m_rows, &QTimer::timeout, this, &FormRiseSet::computeRow);
}

FormRiseSet::~FormRiseSet() = default;

void FormRiseSet::CmdCalc_Click() {
    // The test comes before anything is stopped, so a refused year leaves a computation under way
    // running. The number may have a fraction, which floor drops below: 1999.5 charts 1999.
    if (m_graphYear < kYearlyFirstYear || m_graphYear > kYearlyLastYear) {
        m_services.prompts.message(QStringLiteral("You must enter a year between 1900 and 2100"),
                                   QStringLiteral("Date Error"));
        return;
    }
    // A new Calc replaces the computation under way.
    m_rows.stop();
    const engine::ObserverSite& o = m_services.state.observer;
    m_visibility = std::make_unique<YearlyVisibility>(Site{o.ObserverLat, o.ObserverLong, o.ObserverTZ},
                                                      static_cast<int>(std::floor(m_graphYear)));
    m_chart = QImage(kYearlyWidth, m_visibility->dayCount(), QImage::Format_RGB32);
    m_chart.fill(Qt::white);
    Pic1->setImage(m_chart);
    m_rows.start();
}

void FormRiseSet::computeRow() {
    if (!m_visibility || m_visibility->done()) {
        m_rows.stop();
        return;
    }
    // The resolution is read for each row, the grid at the end.
    m_visibility->computeNextDay(ChkHiRes->isChecked());
    // computeNextDay has already raised the count, so the day just computed is daysDone() - 1: the
    // first call paints row 0, January 1.
    m_visibility->paintRow(m_chart, m_visibility->daysDone() - 1);
    // The timer stops and the finished image is set before the signal, so a slot sees computing()
    // false and the whole chart, with its grid if chosen.
    if (m_visibility->done()) {
        m_rows.stop();
        if (ChkGrid->isChecked())
            paintYearlyGrid(m_chart);
        Pic1->setImage(m_chart);
        Q_EMIT chartFinished();
        return;
    }
    Pic1->setImage(m_chart);
}

void FormRiseSet::finish() {
    // computeRow stops the timer after the last day, which ends this loop; with no computation
    // under way nothing runs.
    while (m_rows.isActive())
        computeRow();
}

void FormRiseSet::done(int result) {
    m_rows.stop();
    QDialog::done(result);
}

void FormRiseSet::showPointer(int x, int y) {
    // One pixel row per day from January 1 of the year in the box.
    const double hours = x * 24.0 / kYearlyWidth;
    // Row 0 is January 1 and row 59 is March 1, or February 29 in a leap year. Halfway across the
    // chart is 12 hours, and DegreesToDDMM is given these hours, not degrees.
    const QDate date = QDate(static_cast<int>(std::floor(m_graphYear)), 1, 1).addDays(y);
    setWindowTitle(QLocale().toString(date, QLocale::ShortFormat) + QStringLiteral("  ") +
                   engine::DegreesToDDMM(hours));
}

}  // namespace dorvane::skyviews::ui
