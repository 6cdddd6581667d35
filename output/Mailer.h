#pragma once
// Handing a message to the user's mail program, which shows its own compose window; the
// user picks the recipients there.
#include <string>

namespace capyra {

// Every field may be empty: an empty field is left out of the message.
struct TMailMessage {
  std::u16string Subject, Body;
  std::string FilePath;  // the one attachment
  std::u16string SenderName, SenderAddress, RecipientName, RecipientAddress;
};

inline constexpr int kNoMailProgram = -2;

class TMailer {
 public:
  virtual ~TMailer() = default;
  // 0 when the mail program took the message, kNoMailProgram when there is none to hand it
  // to, any other value when it refused. Never shows a message.
  virtual int SendMapiMail(const TMailMessage& message) = 0;
};

}  // namespace capyra
