// The box store of Dovrelant: one header for everything a user needs.
//
// Values: vessa::BoxValue (with BoxList, BoxMap, DateTime, BigInt), keys:
// vessa::BoxKey. The store: vessa::Vessa() (or a VessaImpl of one's own),
// boxes: vessa::BoxImpl. Pending results: vessa::Pending<T>. Executors:
// vessa::InlineExecutor, vessa::ManualExecutor. Diagnostics:
// vessa::setLogSink. Errors: vessa::VessaError.
#pragma once

#include "adapters/big_int_adapter.h"
#include "adapters/date_time_adapter.h"
#include "backend/vm/storage_backend_vm.h"
#include "binary/binary_reader.h"
#include "binary/binary_writer.h"
#include "binary/box_key.h"
#include "binary/box_value.h"
#include "binary/frame.h"
#include "box/box_base_impl.h"
#include "box/change_notifier.h"
#include "box/compaction_strategy.h"
#include "box/key_comparator.h"
#include "box/keystore.h"
#include "crypto/crc32.h"
#include "io/buffered_file_reader.h"
#include "io/file_system.h"
#include "io/frame_io_helper.h"
#include "object/vessa_list_impl.h"
#include "registry/type_registry.h"
#include "util/executor.h"
#include "util/log.h"
#include "util/pending.h"
#include "vessa_error.h"
#include "vessa_impl.h"
