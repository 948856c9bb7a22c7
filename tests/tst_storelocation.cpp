// The records database's URL: what it names, the connection parameters it passes on, and the
// refusals, none of which shows a password or the user part.
#include "fakeuserstore.h"
#include "storelocation.h"

#include <QtTest>

// Feeds database URLs to parseStoreLocation() and chooseStoreLocation() and compares the location,
// or the refusal's wording, letter for letter. Two data tables drive the parser: URLs that must be
// taken, with the host, port, display text and driver options expected of them, and URLs that must
// be refused, with the full message. Two further tests cover default connection options and the
// order in which a given URL, the stored setting and the default path are considered. No database
// is opened, so the results depend on text handling alone.
class TestStoreLocation : public QObject
{
    Q_OBJECT

private slots:
    // A port of -1 stands for a URL that names none. The options column holds the string meant for
    // Qt's driver: parameters sorted by name, values in single quotes, joined by semicolons.
    void taken_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("options");
        QTest::newRow("a server") << "postgresql://scan@db.example:5433/stock"
                                  << "postgresql://scan@db.example:5433/stock"
                                  << "db.example" << 5433 << "";
        // With nothing before the colon, the host comes from host=. The location then holds /dir
        // as its host, while the display keeps it in the query, where it can be read back as a
        // folder.
        QTest::newRow("a socket and its port in the authority") << "postgresql://scan@:54395/stock?host=/dir"
                                                                << "postgresql://scan@:54395/stock?host=/dir"
                                                                << "/dir" << 54395 << "";
        // port= in the query ends up in the authority of the display, so this spelling and the one
        // above show the same text.
        QTest::newRow("a socket and its port in the query") << "postgresql://scan@/stock?host=/dir&port=54395"
                                                            << "postgresql://scan@:54395/stock?host=/dir"
                                                            << "/dir" << 54395 << "";
        // The short scheme is displayed as postgresql, %20 is decoded to a blank, and the
        // parameters come out by name rather than in the order given: application_name,
        // connect_timeout, sslmode.
        QTest::newRow("libpq's parameters passed on")
            << "postgres://scan@db/stock?sslmode=require&connect_timeout=5&application_name=cradle%201"
            << "postgresql://scan@db/stock?application_name=cradle 1&connect_timeout=5&sslmode=require"
            << "db" << -1 << "application_name='cradle 1';connect_timeout='5';sslmode='require'";
        // The C++ literal holds a single backslash: %27 is decoded to a quote, the display shows
        // it's, and the option string carries it\'s so that the quote does not end the value
        // early.
        QTest::newRow("a quote in a value is quoted for libpq") << "postgresql://db/stock?application_name=it%27s"
                                                                << "postgresql://db/stock?application_name=it's"
                                                                << "db" << -1 << "application_name='it\\'s'";
        // user= and dbname= fill the places of the user part and the path. They are no longer
        // parameters afterwards, hence the empty options.
        QTest::newRow("user and database in the query") << "postgresql://db?user=scan&dbname=stock"
                                                        << "postgresql://scan@db/stock"
                                                        << "db" << -1 << "";
        // The brackets belong to the URL's syntax: the display keeps them to set the address off
        // from the port, and the host is the bare ::1.
        QTest::newRow("an IPv6 server") << "postgresql://scan@[::1]:5432/stock"
                                        << "postgresql://scan@[::1]:5432/stock"
                                        << "::1" << 5432 << "";
        // %40 is decoded to @, so the user is scan@site and the display has two @ signs; the
        // server is still db.
        QTest::newRow("a user part decoded") << "postgresql://scan%40site@db/stock"
                                             << "postgresql://scan@site@db/stock"
                                             << "db" << -1 << "";
    }
    void taken()
    {
        QFETCH(QString, url);
        QFETCH(QString, display);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, options);
        QString error;
        // The error text is read only when no location comes back. QVERIFY2 leaves the test in
        // that case, so the comparisons below do not touch an empty optional.
        const std::optional<StoreLocation> location = parseStoreLocation(url, &error);
        QVERIFY2(location, qPrintable(error));
        QCOMPARE(location->backend, StoreBackend::PostgreSQL);
        QCOMPARE(location->display(), display);
        QCOMPARE(location->host, host);
        QCOMPARE(location->port, port);
        QCOMPARE(location->connectOptions(), options);
    }

    // The URL's own value wins over the default; the default fills what it leaves out.
    void connectOptionsDefaults()
    {
        QString error;
        const QMap<QString, QString> defaults{{"connect_timeout", "10"}};
        QCOMPARE(parseStoreLocation("postgresql://db/stock", &error)->connectOptions(defaults),
                 QString("connect_timeout='10'"));
        // The URL's 2 replaces the default's 10 instead of standing beside it, and sslmode, which
        // has no default here, is added after it in name order.
        QCOMPARE(parseStoreLocation("postgresql://db/stock?connect_timeout=2&sslmode=verify-full", &error)
                     ->connectOptions(defaults),
                 QString("connect_timeout='2';sslmode='verify-full'"));
    }

    // Refused, and said by the scheme and host alone: no password, no user part, never the URL as given.
    void refused_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("error");
        // These two texts end several of the expected messages. The comparison is exact, so a
        // change of wording in the parser has to be made here too.
        const QString noPassword = "a password is not taken in the database URL; put it in ~/.pgpass (or the file "
                                   "PGPASSFILE names)";
        const QString usage = "use sqlite:/path/file.sqlite or postgresql://USER@HOST[:PORT]/DB";
        QTest::newRow("a password") << "postgresql://scan:S3cr3t@db/stock"
                                    << "postgresql://db: " + noPassword;
        // Two things are wrong with this URL, and the password is the one reported; the port is
        // not mentioned.
        QTest::newRow("a password and a port out of range") << "postgresql://scan:S3cr3t-pw@db:99999/stock"
                                                            << "postgresql://db: " + noPassword;
        // %3A is a colon once decoded, so the user part has to be checked for a password after
        // decoding, not just as written.
        QTest::newRow("a password encoded into the user") << "postgresql://scan%3AS3cr3t@db/stock"
                                                          << "postgresql://db: " + noPassword;
        // Read strictly, the slash would end the authority inside the password and make scan the
        // host. The message must still name db and show neither piece.
        QTest::newRow("a password with a slash") << "postgresql://scan:S3cr3t/pw@db/stock"
                                                 << "postgresql://db: " + noPassword;
        QTest::newRow("a password in the query") << "postgresql://scan@db/stock?password=S3cr3t"
                                                 << "postgresql://db: " + noPassword;
        QTest::newRow("the key's passphrase") << "postgresql://scan@db/stock?sslpassword=S3cr3t"
                                              << "postgresql://db: " + noPassword;
        QTest::newRow("a port out of range") << "postgresql://scan@db:99999/stock"
                                             << "postgresql://db: the port must be a number from 1 to 65535";
        // A misspelt parameter name is quoted back, so that the user can find it; the next row is
        // the exception.
        QTest::newRow("an unknown parameter") << "postgresql://scan@db/stock?sslmod=require"
                                              << "postgresql://db: 'sslmod' is no connection parameter of PostgreSQL's";
        // The name before the equals sign is S3cr3t@x here, which may be the rest of a password
        // holding a question mark, so the message does not quote it.
        QTest::newRow("what follows a stray ? is not named")
            << "postgresql://scan@db/stock?S3cr3t@x=1"
            << "postgresql://db: the query holds something that is no connection parameter";
        QTest::newRow("a parameter twice") << "postgresql://scan@db/stock?sslmode=require&sslmode=disable"
                                           << "postgresql://db: sslmode= is given twice";
        QTest::newRow("a port twice") << "postgresql://scan@:5432/stock?host=/dir&port=5433"
                                      << "postgresql://: the port is given twice, after the server and as port=";
        QTest::newRow("a server twice") << "postgresql://scan@db/stock?host=/dir"
                                        << "postgresql://db: the server is named twice, before the path and as host=";
        QTest::newRow("a relative socket") << "postgresql://scan@/stock?host=run"
                                           << "postgresql://: host= names the folder of the server's socket, from /";
        // %3B is decoded to a semicolon, the character that separates options in the string Qt's
        // driver takes, so the value would be split there.
        QTest::newRow("a value Qt's driver would change") << "postgresql://db/stock?application_name=a%3Bb"
                                                          << "postgresql://db: application_name= cannot hold ';'";
        QTest::newRow("no server") << "postgresql://scan@/stock"
                                   << "postgresql://: no server named; " + usage;
        // The scheme is judged first: the password in this URL does not change the message, but it
        // is still left out along with the user part.
        QTest::newRow("another scheme") << "mysql://scan:S3cr3t@db/stock"
                                        << "mysql://db: not a database URL; " + usage;
        // There is no // here, so what stands before the colon may be a user name rather than a
        // scheme. The message falls back to a fixed phrase instead of echoing it.
        QTest::newRow("no scheme to show") << "scan:S3cr3t@db"
                                           << "the database URL: not a database URL; " + usage;
        // The double colon is right: the first belongs to the scheme shown, the second to the
        // message.
        QTest::newRow("sqlite without a file") << "sqlite:"
                                               << "sqlite:: no file named; " + usage;
    }
    void refused()
    {
        QFETCH(QString, url);
        QFETCH(QString, error);
        QString said;
        QVERIFY(!parseStoreLocation(url, &said));
        QCOMPARE(said, error);
        // These two checks guard the table as well: an expected message that itself showed a
        // secret would pass the comparison above. They work because the rows spell the password
        // S3cr3t and the user scan; a new row with other words would slip past them.
        QVERIFY(!said.contains("S3cr3t"));
        QVERIFY(!said.contains("scan"));
    }

    // The source of a URL that cannot be shown is named instead.
    void choice()
    {
        FakeUserStore settings;
        QString error;
        // Neither a URL given nor one stored: the default path is used.
        QCOMPARE(chooseStoreLocation(QString(), settings, &error)->path, defaultStorePath());
        settings.setValue(kDatabaseSection, kDatabaseKey, "postgresql://scan@db/stock?sslmode=require");
        QCOMPARE(chooseStoreLocation(QString(), settings, &error)->parameters.value("sslmode"), QString("require"));
        // The stored PostgreSQL URL is still set at this point, so this shows that a URL given
        // outranks it.
        QCOMPARE(chooseStoreLocation("sqlite:/x.sqlite", settings, &error)->path, QString("/x.sqlite"));

        // This value has no scheme that could be shown, so the message names the section and key
        // it was read from.
        settings.setValue(kDatabaseSection, kDatabaseKey, "scan:S3cr3t");
        QVERIFY(!chooseStoreLocation(QString(), settings, &error));
        QCOMPARE(error, QString("the database URL in [Data] Database: not a database URL; use "
                                "sqlite:/path/file.sqlite or postgresql://USER@HOST[:PORT]/DB"));
        // Here scheme and host can be shown, so the source is put in front of them rather than in
        // their place.
        settings.setValue(kDatabaseSection, kDatabaseKey, "postgresql://scan:S3cr3t@db/stock");
        QVERIFY(!chooseStoreLocation(QString(), settings, &error));
        QVERIFY2(error.startsWith("[Data] Database in the per-user store: postgresql://db: a password"),
                 qPrintable(error));
        // A bad URL given is refused outright; the choice does not fall through to the stored
        // setting, whose own error would read differently.
        QVERIFY(!chooseStoreLocation("scan:S3cr3t", settings, &error));
        QVERIFY2(error.startsWith("the database URL given: not a database URL"), qPrintable(error));
    }
};

// A core application without a GUI is enough here. The moc include below is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestStoreLocation)
#include "tst_storelocation.moc"
