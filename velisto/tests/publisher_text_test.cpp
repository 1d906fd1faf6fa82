/*
 * Checks the publisher's text helpers as plain functions, with no network, clock or window
 * involved. Literal input goes in and the exact text, bytes or records that come out are compared,
 * from echo replies and locator addresses to ports, server lists and display text. Where a test
 * walks a table, it mostly streams the row's own text into the check, so a failure names the row
 * that broke.
 */
#include <gtest/gtest.h>

#include <QUrl>
#include <QUrlQuery>

#include "velisto/publisher_text.h"

using namespace velisto;

TEST(PublisherText, EchoReplyAddress) {
    // With the label present, the result is what follows it up to the next tag or the end,
    // trimmed; without it, the whole reply is trimmed. The word "unknown" comes back as it stands,
    // so validating the address is left to the code that uses the result.
    struct Case {
        const char* reply;
        const char* address;
    } cases[] = {
        {"<html><head><title>IP</title></head><body>Current IP Address: 192.0.2.7</body></html>",
         "192.0.2.7"},
        {"<html><body>Current IP Address: 192.0.2.7</body></html>\r\n", "192.0.2.7"},
        {"  192.0.2.7\r\n", "192.0.2.7"},
        {"<body>Current IP Address: unknown</body></html>", "unknown"},
        {"Current IP Address:", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(extractEchoAddress(QString::fromLatin1(c.reply)), QString::fromLatin1(c.address))
            << c.reply;
}

TEST(PublisherText, LocatorAddressesEncodeEveryValue) {
    LocatorParams p;
    p.url = QStringLiteral("http://127.0.0.1:8080/cgi-bin/quillet.cgi");
    p.port = QStringLiteral("3627");
    p.name = QStringLiteral("Mills & Sons Observatory");
    // Left raw, the & would start a second action parameter and the # would cut off the rest of
    // the query. The double space must survive as two spaces.
    p.description = QStringLiteral("Dipole  20.1 MHz&action=logout #1");
    p.callingIp = QStringLiteral("192.0.2.7");

    const QByteArray login = loginUrl(p);
    EXPECT_EQ(login,
              "http://127.0.0.1:8080/cgi-bin/quillet.cgi?action=login&port=3627"
              "&name=Mills%20%26%20Sons%20Observatory&desc=Dipole%20%2020.1%20MHz%26action%3Dlogout%20%231"
              "&calling_ip=192.0.2.7");
    // The values come back whole when the locator decodes the query.
    const QUrlQuery query(QUrl::fromEncoded(login));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), p.name);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("desc"), QUrl::FullyDecoded), p.description);
    // queryItemValue returns the first match, so a second action split off from the description
    // would not show here; the desc comparison above catches that.
    EXPECT_EQ(query.queryItemValue(QStringLiteral("action")), QStringLiteral("login"));

    EXPECT_EQ(refreshUrl(p),
              "http://127.0.0.1:8080/cgi-bin/quillet.cgi?action=refresh&port=3627&calling_ip=192.0.2.7");
    // A logout keeps the desc key but sends it empty, although p.description is set.
    EXPECT_EQ(logoutUrl(p),
              "http://127.0.0.1:8080/cgi-bin/quillet.cgi?action=logout&port=3627"
              "&name=Mills%20%26%20Sons%20Observatory&desc=&calling_ip=192.0.2.7");
}

TEST(PublisherText, NamesGoOutAsWindows1252Bytes) {
    struct Case {
        const char16_t* name;
        const char* encoded;
    };
    // One character gives one byte: U+00E9 becomes %E9, where UTF-8 would give %C3%A9. The euro
    // sign and the en dash tell Windows-1252 from Latin-1, which has no code for either.
    const Case cases[] = {
        {u"Caf\u00e9", "Caf%E9"},
        {u"\u20ac \u00f1", "%80%20%F1"},
        {u"A\u2013B", "A%96B"},
        {u"\u03a9", "%3F"},  // no Windows-1252 code
    };
    for (const auto& c : cases) {
        LocatorParams p;
        p.url = QStringLiteral("http://127.0.0.1/l.cgi");
        p.port = QStringLiteral("1");
        p.name = QString::fromUtf16(c.name);
        EXPECT_EQ(logoutUrl(p), QByteArray("http://127.0.0.1/l.cgi?action=logout&port=1&name=") + c.encoded +
                                    "&desc=&calling_ip=")
            << c.encoded;
    }
}

TEST(PublisherText, PortText) {
    // A whole number held as a double loses its fraction part, text is trimmed only at its ends,
    // and a null variant gives empty text.
    struct Case {
        QVariant port;
        const char* text;
    } cases[] = {
        {QVariant(3627), "3627"},
        {QVariant(3627.0), "3627"},
        {QVariant(QStringLiteral(" 3627 ")), "3627"},
        {QVariant(QStringLiteral("36 27")), "36 27"},
        {QVariant(), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(portText(c.port), QString::fromLatin1(c.text)) << c.text;
}

TEST(PublisherText, ServerListRecords) {
    // Five fields make a record, so "Short" with four is dropped, and so is the tail that no <br>
    // ends. "Six" has a latitude without a longitude and still counts, which leaves three records.
    const QString list = QStringLiteral(
        "1700000000|192.0.2.1|3627|Alpha|Yagi  20.1 MHz  |  <br>"
        "1700000001| 192.0.2.2 |3628|Beta|  LPDA |51.5|-0.12<br>"
        "1700000002|192.0.2.3|3629|Short<br>"
        "1700000003|192.0.2.4|3630|Six|desc|51.5<br>"
        "trailing without end");
    const QList<ServerRecord> records = parseServerList(list);
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0].ip, QStringLiteral("192.0.2.1"));
    EXPECT_EQ(records[0].name, QStringLiteral("Alpha"));
    EXPECT_EQ(records[0].description, QStringLiteral("Yagi  20.1 MHz  "));  // followed by a field: as written
    EXPECT_FALSE(records[0].latitude.has_value());
    EXPECT_EQ(records[1].ip, QStringLiteral("192.0.2.2"));
    EXPECT_EQ(records[1].port, QStringLiteral("3628"));
    EXPECT_EQ(records[1].description, QStringLiteral("  LPDA "));
    // The check must be fatal, because reading an empty optional below would be undefined.
    ASSERT_TRUE(records[1].latitude && records[1].longitude);
    EXPECT_DOUBLE_EQ(*records[1].latitude, 51.5);
    EXPECT_DOUBLE_EQ(*records[1].longitude, -0.12);
    EXPECT_EQ(records[2].name, QStringLiteral("Six"));
    EXPECT_EQ(records[2].description, QStringLiteral("desc"));
}

TEST(PublisherText, FindingThisServerNeedsNameAndPort) {
    // The second record carries the first one's name as its description, and the header contains
    // the word SERVER; neither may count as a server name. Name and port must match within one
    // record, the name whole and in the same case.
    const QString list = QStringLiteral(
        "iGETSERVERLIST = \r\n1700000000|192.0.2.1|3627|Alpha Obs|Yagi<br>"
        "1700000001|192.0.2.2|3628|Beta|Alpha Obs<br>");
    struct Case {
        const char* name;
        const char* port;
        bool found;
    } cases[] = {
        {"Alpha Obs", "3627", true},  {"Alpha Obs", "3628", false}, {"Alpha", "3627", false},
        {"alpha obs", "3627", false}, {"Beta", "3628", true},       {"SERVER", "3627", false},
        {"", "3627", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listHasServer(list, QString::fromLatin1(c.name), QString::fromLatin1(c.port)), c.found)
            << c.name << ":" << c.port;
}

TEST(PublisherText, VersionAndDisplay) {
    EXPECT_EQ(versionText(1, 0, 14), QStringLiteral("01.00.014"));
    EXPECT_EQ(listForDisplay(QStringLiteral("a|b<br>c")), QStringLiteral("a  |  b\r\nc"));
}
