#pragma once

#include <QString>

// How to reach the outgoing mail server.
struct SmtpSettings {
  enum class Security {
    Implicit,  // TLS from the first byte ("SSL encryption required")
    StartTls,  // STARTTLS, required ("TLS encryption required")
    None,      // neither box ticked
  };
  QString server;
  int port = 25;
  Security security = Security::None;
  bool authenticate = false;
  QString user;
  QString password;
  // A login goes over an unencrypted connection only when the operator said so.
  bool allowLoginWithoutEncryption = false;
  QString caFile;  // certificates to trust besides the system's; empty for the system's only
  int connectTimeoutSeconds = 60;

  // The configuration window's choices.
  static SmtpSettings FromOptions();
};
