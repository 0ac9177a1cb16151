/*
 * Maps each outcome to a lowercase name for logs. Failed, and any value outside the enum, falls
 * through to "failed".
 */
#include "SyncOutcome.h"

QString syncOutcomeName(SyncOutcome outcome)
{
    switch (outcome) {
    case SyncOutcome::Stored:
        return QStringLiteral("stored");
    case SyncOutcome::Refused:
        return QStringLiteral("refused");
    case SyncOutcome::Discarded:
        return QStringLiteral("discarded");
    case SyncOutcome::Failed:
        break;
    }
    return QStringLiteral("failed");
}
