/*
 * Runs the login with cliio::error as its message sink, and prints the problem of one that failed.
 */
#include "scannerlogin.h"

#include "cliio.h"
#include "portlogin.h"

ExitStatus logIn(HeldLine &line, Clock &clock, const PortTarget &target, const QByteArray &password)
{
    const PortLogin login = logInOn(line, clock, target, password, &cliio::error);
    if (login.status != ExitStatus::Done)
        cliio::error(login.problem);
    return login.status;
}
