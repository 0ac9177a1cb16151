// The box store of Dovrelant: named boxes of values under keys, each box
// held in memory and kept in one file of checksummed frames, with crash
// recovery of a damaged tail, a lock against a second process and
// compaction. Plain C++20; the Qt start-up and JSON bridge is vessax.
//
// Values: BoxValue (with BoxList, BoxMap, DateTime, BigInt), keys: BoxKey.
// The store: Vessa() (store.h); boxes: Box (box.h). Results of file
// operations: Pending<T> (pending.h); where they run: Executor (executor.h).
// Diagnostics: setLogSink (log.h). Errors: VessaError (error.h).
#pragma once

#include "vessa/box.h"
#include "vessa/error.h"
#include "vessa/executor.h"
#include "vessa/key.h"
#include "vessa/log.h"
#include "vessa/object_list.h"
#include "vessa/pending.h"
#include "vessa/store.h"
#include "vessa/value.h"
