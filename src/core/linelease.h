// Which scanner lines the process holds, by device: one exchange on a device at a time, whichever
// window or thread starts it, so that no two send interleaved frames on one line.
#pragma once

#include <QString>
#include <optional>
#include <utility>

// What a window or the command line says when the line it wants is held.
inline const QString kLineBusy =
    QStringLiteral("The scanner is busy with another command; try again when it has finished.");

class LineLease
{
public:
    // Who holds a line: an exchange a window or command waits for, or a collection that runs on
    // its own threads until it is stopped.
    enum class Holder {
        Exchange,
        Collection
    };

    // The device held until it goes out of scope.
    class Hold
    {
    public:
        Hold(Hold &&other) noexcept
            : m_device(std::exchange(other.m_device, std::nullopt))
        {
        }
        Hold(const Hold &) = delete;
        Hold &operator=(const Hold &) = delete;
        Hold &operator=(Hold &&) = delete;
        ~Hold();

        const QString &device() const { return *m_device; }

    private:
        friend class LineLease;
        explicit Hold(QString device)
            : m_device(std::move(device))
        {
        }

        std::optional<QString> m_device;
    };

    // Nothing while the device is held, by this thread or another.
    static std::optional<Hold> take(const QString &device, Holder holder = Holder::Exchange);
    static bool held(const QString &device);
    static bool anyHeld();
    static bool anyHeldBy(Holder holder);
    // Who holds the device; nothing while nobody does.
    static std::optional<Holder> holderOf(const QString &device);
    // Goes up with every take, so that a hold can be told from the one before it.
    static quint64 takes();
};
