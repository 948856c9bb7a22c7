// The command line of a benchmark, alike in each: --help tells what it measures; a value that is no
// value of its, or one too many, is refused in one line with exit status 2.
#pragma once

#include <QByteArray>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cmath>
#include <cstdio>
#include <cstdlib>

struct BenchUsage
{
    // After the program's name, e.g. "[RECORDS]".
    const char *synopsis = "";
    // What it measures and how, its defaults and goals; --help prints it after the usage line.
    const char *about = "";
    int maxValues = 0;
    // Options without a value that the bench takes, e.g. "--line-rate".
    QStringList flags = {};
    // Qt's window options ("-platform NAME") are left for QApplication.
    bool windowOptions = false;
};

class BenchArguments
{
public:
    // Before QApplication, so that --help needs no display.
    BenchArguments(int argc, char **argv, const BenchUsage &usage)
        : m_program(QFileInfo(QString::fromLocal8Bit(argv[0])).fileName())
    {
        for (int i = 1; i < argc; ++i) {
            const QString argument = QString::fromLocal8Bit(argv[i]);
            if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
                std::printf("Usage: %s %s\n%s", qPrintable(m_program), usage.synopsis, usage.about);
                std::exit(0);
            }
            if (usage.windowOptions && argument == QLatin1String("-platform") && i + 1 < argc) {
                ++i;
                continue;
            }
            if (usage.flags.contains(argument))
                m_flags << argument;
            else if (argument.startsWith(QLatin1Char('-')) && argument.size() > 1)
                refuse(QStringLiteral("unknown option '%1'").arg(argument));
            else if (m_values.size() == usage.maxValues)
                refuse(QStringLiteral("one value too many: '%1'").arg(argument));
            else
                m_values << argument;
        }
    }

    bool flag(const char *name) const { return m_flags.contains(QLatin1String(name)); }

    // The index-th value, a whole number from low to high; fallback when it is not given.
    int number(int index, const char *name, int fallback, int low, int high) const
    {
        if (index >= m_values.size())
            return fallback;
        bool ok = false;
        const int value = m_values.at(index).toInt(&ok);
        if (!ok || value < low || value > high)
            refuse(QStringLiteral("%1 is a whole number from %2 to %3, not '%4'")
                       .arg(QLatin1String(name))
                       .arg(low)
                       .arg(high)
                       .arg(m_values.at(index)));
        return value;
    }
    // The index-th value as given, a number of seconds from low to high; fallback when it is not given.
    QString seconds(int index, const char *name, const QString &fallback, double low, double high) const
    {
        if (index >= m_values.size())
            return fallback;
        bool ok = false;
        const double value = m_values.at(index).toDouble(&ok);
        if (!ok || !std::isfinite(value) || value < low || value > high)
            refuse(QStringLiteral("%1 is seconds from %2 to %3, not '%4'")
                       .arg(QLatin1String(name))
                       .arg(low)
                       .arg(high)
                       .arg(m_values.at(index)));
        return m_values.at(index);
    }
    // The index-th value, one of words; the first of them when it is not given.
    QString word(int index, const char *name, const QStringList &words) const
    {
        if (index >= m_values.size())
            return words.first();
        if (!words.contains(m_values.at(index)))
            refuse(QStringLiteral("%1 is %2, not '%3'")
                       .arg(QLatin1String(name), words.join(QLatin1String(" or ")), m_values.at(index)));
        return m_values.at(index);
    }
    // The index-th value as it stands, a path for instance; empty when it is not given.
    QString text(int index) const { return m_values.value(index); }

private:
    [[noreturn]] void refuse(const QString &why) const
    {
        std::fprintf(stderr, "%s: %s (try --help)\n", qPrintable(m_program), qPrintable(why));
        std::exit(2);
    }

    QString m_program;
    QStringList m_values;
    QStringList m_flags;
};
