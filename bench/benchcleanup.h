// What a benchmark leaves behind, gone on every way out: a folder of its own that holds every
// temporary file it makes (TMPDIR points there), and every process it started. A normal end, an
// exit() and SIGINT, SIGTERM or SIGHUP all end those processes and remove the folder.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QList>
#include <QString>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>
#include <unistd.h>

class BenchCleanup
{
public:
    // First thing in main(), before anything starts a thread, a process or a temporary file.
    BenchCleanup()
    {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/bench-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("bench: no temporary folder");
            std::exit(1);
        }
        m_folder = pattern;
        qputenv("TMPDIR", m_folder);
        s_instance = this;
        std::atexit([] {
            if (s_instance)
                s_instance->cleanUp();
        });
        if (::pipe(s_signalPipe) == 0) {
            struct sigaction action = {};
            action.sa_handler = [](int number) {
                const char byte = char(number);
                [[maybe_unused]] const ssize_t written = ::write(s_signalPipe[1], &byte, 1);
            };
            for (int number : {SIGINT, SIGTERM, SIGHUP})
                ::sigaction(number, &action, nullptr);
            // The handler only writes the signal's number; this thread does the work, with the main
            // thread wherever it was (in a wait on a child, say).
            std::thread([this] {
                char byte = 0;
                while (::read(s_signalPipe[0], &byte, 1) < 0) {
                }
                cleanUp();
                ::_exit(128 + byte);
            }).detach();
        }
    }
    ~BenchCleanup()
    {
        cleanUp();
        s_instance = nullptr;
    }
    BenchCleanup(const BenchCleanup &) = delete;
    BenchCleanup &operator=(const BenchCleanup &) = delete;

    QString folder() const { return QFile::decodeName(m_folder); }
    // Done first on the way out, on every way: for what stops otherwise than by a signal to the
    // processes below this one (a database server that pg_ctl left on its own).
    void atCleanUp(std::function<void()> step)
    {
        const std::lock_guard lock(m_mutex);
        m_steps.push_back(std::move(step));
    }

private:
    // Once, whoever comes first; a second caller waits until it is done.
    void cleanUp()
    {
        const std::lock_guard lock(m_mutex);
        if (m_done)
            return;
        m_done = true;
        for (auto step = m_steps.rbegin(); step != m_steps.rend(); ++step)
            (*step)();
        endDescendants();
        std::error_code ignored;
        std::filesystem::remove_all(m_folder.constData(), ignored);
    }

    // SIGTERM to every process below this one, as /proc tells their parents; SIGKILL to those still
    // there after a few seconds. Processes of others are never in that tree.
    static void endDescendants()
    {
        QList<pid_t> tree = descendants();
        for (pid_t pid : tree)
            ::kill(pid, SIGTERM);
        for (int pass = 0; pass < 30 && !tree.isEmpty(); ++pass) {
            ::usleep(100 * 1000);
            tree = descendants();
        }
        for (pid_t pid : tree)
            ::kill(pid, SIGKILL);
    }
    // The processes below this one that have not ended.
    static QList<pid_t> descendants()
    {
        QHash<pid_t, QList<pid_t>> children;
        for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            bool isPid = false;
            const pid_t pid = pid_t(entry.toInt(&isPid));
            QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
            if (!isPid || !stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            // After the command's closing parenthesis: the state, then the parent.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields.at(0) != "Z")
                children[pid_t(fields.at(1).toInt())].append(pid);
        }
        QList<pid_t> found;
        QList<pid_t> parents{::getpid()};
        while (!parents.isEmpty()) {
            for (pid_t child : children.value(parents.takeFirst())) {
                found.append(child);
                parents.append(child);
            }
        }
        return found;
    }

    QByteArray m_folder;
    std::vector<std::function<void()>> m_steps;
    std::mutex m_mutex;
    bool m_done = false;
    static inline BenchCleanup *s_instance = nullptr;
    static inline int s_signalPipe[2] = {-1, -1};
};
