#pragma once
// The mail hand-over through xdg-email, which opens the user's mail program with a new
// message. The program is started with an argument vector, never through a shell: the
// subject is data, whatever characters it holds.
#include <string>
#include <vector>

#include "output/Mailer.h"

namespace capyra {

// The message as a mailto: address: the recipient, then subject and body when given,
// percent-encoded UTF-8. Sender fields have no place in it and are left out.
std::string MailtoUrl(const TMailMessage& message);

// The command line for Message: "xdg-email", the attachment when there is one, and the
// mailto: address, each one argument of its own.
std::vector<std::string> XdgEmailArguments(const TMailMessage& message);

// Runs an argument vector (the program looked up on PATH) and waits for it. Its exit
// status; kProgramNotFound when it is not on PATH (the shell's status for that); -1 when
// it could not be started otherwise or did not exit normally.
inline constexpr int kProgramNotFound = 127;
int RunProgram(const std::vector<std::string>& arguments);

// xdg-email's status when it finds no way to open a mail program.
inline constexpr int kXdgNoMethod = 3;

class TXdgMailer : public TMailer {
 public:
  // xdg-email returns once the mail program has been started: 0 when it took the message.
  int SendMapiMail(const TMailMessage& message) override;
};

}  // namespace capyra
