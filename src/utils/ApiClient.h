#pragma once

#include "AccountContext.h"
#include "ApiReply.h"
#include "HttpClient.h"
#include "RecordTable.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Posts to the business server: the script path joined to the API base as
// text, fields in the caller's order. The reply reaches the callback only
// while its context object lives. Every reply has a size limit (HttpClient
// says what happens past it); a long reply is parsed off the window's thread.
namespace ApiClient {
using Callback = std::function<void(const ApiReply &)>;

enum class Timeout { Data, None };
// Big: the lists that grow with the business (reference data, product
// lists, open orders, customers, ...) get the generous limit; Small, every
// other request, the small one.
enum class ReplySize { Small, Big };

QString scriptUrl(const QString &script);
void post(const QString &script, const FormFields &fields, const QObject *context, Callback callback,
          Timeout timeout = Timeout::Data, ReplySize size = ReplySize::Small);
// A big list with the data time-out.
void post(const QString &script, const FormFields &fields, const QObject *context, Callback callback, ReplySize size);
// The same post, handing over the reply undecoded (big replies are parsed
// by the caller, a slice at a time). Transport failures are logged.
using RawCallback = std::function<void(const HttpResult &)>;
void postRaw(const QString &script, const FormFields &fields, const QObject *context, RawCallback callback,
             Timeout timeout = Timeout::Data, ReplySize size = ReplySize::Small);
// A big list (the Big limit, the data time-out) read on a worker straight
// into a RecordTable with `columns` read out: the reply arrives without the
// list's records (the key holds an empty array when it held an array at
// all, so its type is checked as before), the table beside it (null when
// the key held no array). The reply's type checks are those of `post`.
using ListCallback = std::function<void(const ApiReply &reply, std::shared_ptr<const RecordTable> table)>;
void postList(const QString &script, const FormFields &fields, const QString &listKey, const RecordTable::Columns &columns,
              const QObject *context, ListCallback callback);
// Posts to a full address (the version server, the chat API).
void postTo(const QString &url, const QString &label, const FormFields &fields, const QObject *context,
            Callback callback, Timeout timeout = Timeout::None);

// "pref_userUDID", or "NULL" when it is absent.
QString udid();
// userNum, accNum, token, udid in that order.
FormFields sessionFields(const AccountContext &ctx);
}
