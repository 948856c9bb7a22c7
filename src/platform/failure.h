// A failure as one value: what kind it is, where it happened, and the words of whoever said no.
#pragma once

#include <QString>

#include <optional>
#include <utility>
#include <variant>

struct Failure
{
    enum class Kind {
        Unavailable, // cannot be reached or opened: a missing file, a server that is down
        ReadOnly,    // there, but it may not be written
        Busy,        // held by another writer for longer than the wait
        TooNew,      // made by a newer program, and left as it is
        Refused,     // the request itself was refused: a bad value, a rule of the data
        Broken,      // damaged input or data, or a fault of the program itself
        Cancelled,   // stopped on request: a newer question took its place
    };

    Kind kind = Kind::Broken;
    QString where; // the file or database as messages name it; empty when nothing is named
    QString text;  // the system's or the database's own words

    // "where: text", or the text alone when nothing is named.
    QString message() const { return where.isEmpty() ? text : where + QStringLiteral(": ") + text; }
};

// Success, or the failure that stopped it.
class Outcome
{
public:
    static Outcome success() { return Outcome(); }
    Outcome(Failure failure)
        : m_failure(std::move(failure))
    {
    }

    bool ok() const { return !m_failure.has_value(); }
    // Only when not ok().
    const Failure &failure() const { return *m_failure; }

private:
    Outcome() = default;
    std::optional<Failure> m_failure;
};

// A value, or the failure that stopped it from being made.
template <class T>
class Result
{
public:
    Result(T value)
        : m_value(std::move(value))
    {
    }
    Result(Failure failure)
        : m_value(std::move(failure))
    {
    }

    bool ok() const { return std::holds_alternative<T>(m_value); }
    // Only when ok(). Of a temporary, the value itself, so that it outlives the Result.
    const T &value() const & { return std::get<T>(m_value); }
    T &value() & { return std::get<T>(m_value); }
    T value() && { return std::get<T>(std::move(m_value)); }
    // Only when not ok().
    const Failure &failure() const { return std::get<Failure>(m_value); }
    Outcome outcome() const { return ok() ? Outcome::success() : Outcome(failure()); }

private:
    std::variant<T, Failure> m_value;
};
