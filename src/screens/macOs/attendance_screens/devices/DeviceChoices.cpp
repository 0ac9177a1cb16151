/*
 * Reads the account's active shifts first, and only when that reply arrives does it read the
 * active locations. Both requests send the same list fields with status "0". done is called
 * exactly once, with both lists, once the second reply has come.
 */
#include "DeviceChoices.h"

#include "ApiClient.h"
#include "../AttendanceRequests.h"

#include <memory>

void DeviceChoices::read(const AccountContext &ctx, const QObject *context, std::function<void(DeviceChoices)> done)
{
    // Shared ownership lets both nested callbacks fill one result, which lives as long as any
    // callback copy holding it.
    auto choices = std::make_shared<DeviceChoices>();
    const FormFields fields = AttendanceRequests::listFields(ctx, QStringLiteral("0"));
    ApiClient::post(QStringLiteral("roster/getShifts.php"), fields, context,
                    [fields, context, choices, done = std::move(done)](const ApiReply &shifts) {
                        // A failed or malformed shifts reply becomes an empty list, so the
                        // locations read still follows and done still runs.
                        choices->shifts = AttendanceRequests::rowsOf(shifts).value_or(QList<QJsonObject>());
                        // The same fields and context are captured by value for the second post,
                        // which is sent only from inside the first reply.
                        ApiClient::post(QStringLiteral("roster/getAttendanceLocations.php"), fields, context,
                                        [choices, done](const ApiReply &locations) {
                                            choices->locations =
                                                AttendanceRequests::rowsOf(locations).value_or(QList<QJsonObject>());
                                            done(*choices);
                                        });
                    });
}
