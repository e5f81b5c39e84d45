// DdeShowFile: asks a running browser to show a file and to bring its window
// to the front, through two client conversations (see dde_conversation.h).
#pragma once

#include "platform/dde_conversation.h"

#include <QString>

namespace tarvo {

// The client end of the conversations (a hidden link that exists from the
// first DdeShowFile on): the open conversation and the text of the last reply.
// The activation conversation of the last call stays open until the next call.
struct DdeLink {
    DdeConversation conversation;
    QString text;
};
// The process-wide link, created on first use.
DdeLink &ddeLink();

// Shows `filePath` in the browser answering for `service`: a conversation on
// "WWW_ShowFile" requests "<filePath>,text/html,-1,"; the first character of
// the reply gives the window number n; a conversation on "WWW_Activate" then
// requests "<n>,0". False when no conversation on "WWW_ShowFile" could be
// opened; true otherwise, whether or not the browser showed the file. With
// `trapErrors` on, a failure after the first request (an empty reply, a second
// conversation that does not open or answer) is passed to the caller (a
// tarvo::Failure is thrown) instead of being skipped.
bool DdeShowFile(const QString &service, const QString &filePath, bool trapErrors,
                 DdeLink &link = ddeLink());
// The same with the process-wide TrapErrors.
bool DdeShowFile(const QString &service, const QString &filePath);

} // namespace tarvo
