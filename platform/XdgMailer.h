#pragma once
// The mail hand-over through xdg-email, which opens the user's mail program with a new
// message. The program is started with an argument vector, never through a shell: the
// subject is data, whatever characters it holds.
#include <string>
#include <vector>

#include "output/Mailer.h"

namespace capyra {

// The command line for Message: "xdg-email" and its options; empty fields left out,
// every text one argument of its own, in UTF-8.
std::vector<std::string> XdgEmailArguments(const TMailMessage& message);

// Runs an argument vector (the program looked up on PATH) and waits for it. Its exit
// status, or -1 when it could not be started or did not exit normally.
int RunProgram(const std::vector<std::string>& arguments);

class TXdgMailer : public TMailer {
 public:
  // xdg-email returns once the mail program has been started: 0 when it took the message.
  int SendMapiMail(const TMailMessage& message) override { return RunProgram(XdgEmailArguments(message)); }
};

}  // namespace capyra
