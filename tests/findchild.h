// Finding a window's control by its name in a test; a missing control fails the test at once.
#pragma once

#include <QObject>
#include <QtTest>

#include <cstdlib>

template <class T>
T *child(const QObject *parent, const QString &name)
{
    T *found = parent->findChild<T *>(name);
    if (!found) {
        // Going on would dereference nothing; the test ends here with the name that is missing.
        const QByteArray message =
            "no control " + name.toUtf8() + " of the expected type in " + parent->objectName().toUtf8();
        QTest::qFail(message.constData(), __FILE__, __LINE__);
        qFatal("%s", message.constData());
    }
    return found;
}
