"""A real SMTP server for the mail tests, on a free loopback port.

Arguments: --folder F (each message received is written there as N.eml, with
its envelope in N.env), --mode plain|starttls|implicit, --cert C --key K,
--user U --password P (AUTH required when given), --refuse N (answer the
first N messages with 451). While a file "hold" is in the folder, a message's
DATA is not answered: a server that takes a connection and stalls. Prints "READY <port>" once it listens, and the
commands it saw ("AUTH", "STARTTLS") to commands.log in the folder.
"""
import argparse
import asyncio
import os
import socket
import ssl
import sys
import time

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

p = argparse.ArgumentParser()
p.add_argument("--folder", required=True)
p.add_argument("--mode", default="plain")
p.add_argument("--cert")
p.add_argument("--key")
p.add_argument("--user")
p.add_argument("--password")
p.add_argument("--refuse", type=int, default=0)
a = p.parse_args()


def note(line):
    with open(os.path.join(a.folder, "commands.log"), "a") as f:
        f.write(line + "\n")


class Handler:
    def __init__(self):
        self.count = 0
        self.refused = 0

    async def handle_DATA(self, server, session, envelope):
        while os.path.exists(os.path.join(a.folder, "hold")):
            await asyncio.sleep(0.05)
        if self.refused < a.refuse:
            self.refused += 1
            return "451 try again later"
        self.count += 1
        base = os.path.join(a.folder, str(self.count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".env", "w") as f:
            f.write(envelope.mail_from + "\n" + "\n".join(envelope.rcpt_tos) + "\n")
        return "250 OK"


def authenticator(server, session, envelope, mechanism, data):
    tls = session.ssl or server.transport.get_extra_info("sslcontext") is not None
    note("AUTH " + mechanism + (" tls" if tls else " clear"))
    ok = isinstance(data, LoginPassword) and data.login.decode() == a.user and data.password.decode() == a.password
    return AuthResult(success=ok, handled=False)


class Noting(SMTP):
    async def smtp_STARTTLS(self, arg):
        note("STARTTLS")
        return await super().smtp_STARTTLS(arg)


class NotingController(Controller):
    def factory(self):
        return Noting(self.handler, **self.SMTP_kwargs)


context = None
if a.cert:
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(a.cert, a.key)

kwargs = {}
if a.user:
    kwargs.update(authenticator=authenticator, auth_required=True, auth_require_tls=False)
if a.mode == "starttls":
    kwargs.update(tls_context=context, require_starttls=True)

s = socket.socket()
s.bind(("127.0.0.1", 0))
port = s.getsockname()[1]
s.close()

controller = NotingController(Handler(), hostname="127.0.0.1", port=port,
                              ssl_context=context if a.mode == "implicit" else None,
                              ready_timeout=10, **kwargs)
controller.start()
print("READY", port, flush=True)
try:
    while sys.stdin.read(1):
        pass
finally:
    controller.stop()
