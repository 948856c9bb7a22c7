// The fake seams that the tests hand to the program's windows and commands, in one bundle.
#pragma once

#include "fakeclock.h"
#include "fakefiledialogs.h"
#include "fakemessageboxes.h"
#include "fakeprinting.h"
#include "fakeserialport.h"
#include "fakeuserstore.h"
#include "seams.h"

#include <QList>
#include <memory>

struct TestSeams
{
    FakeClock clock;
    FakeMessageBoxes boxes;
    FakeFileDialogs files;
    FakePrinting printing;
    FakeUserStore store;
    // Every port handed to a window, in order.
    QList<SerialPort *> portsMade;
    Seams seams{clock, boxes, files, printing, store, [this] { return takePort(); }};

    // The port that the next window to ask for one receives, made now so that the test can
    // script it first. The window owns it from then on.
    template <class Port = FakeSerialPort, class... Args>
    Port &nextPort(Args &&...args)
    {
        auto port = std::make_unique<Port>(std::forward<Args>(args)...);
        Port &made = *port;
        m_next.push_back(std::move(port));
        return made;
    }

private:
    std::unique_ptr<SerialPort> takePort()
    {
        std::unique_ptr<SerialPort> port;
        if (m_next.empty()) {
            port = std::make_unique<FakeSerialPort>();
        } else {
            port = std::move(m_next.front());
            m_next.erase(m_next.begin());
        }
        portsMade.append(port.get());
        return port;
    }

    std::vector<std::unique_ptr<SerialPort>> m_next;
};
