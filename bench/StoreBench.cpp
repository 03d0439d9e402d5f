// The store's cost to the game thread. Commit: the wait per frame with 50 writes, handing over to the
// storage thread, beside the same transaction (and checkpoint every second) run inline on the game
// thread. Read: a value through its key handle, beside a plain array read.
#include <benchmark/benchmark.h>

#include "TempStoreDir.h"
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/store/SettingsStore.h"
#include "platform/store/StoreDatabase.h"

namespace {

using bombard::platform::SettingsStore;
using bombard::platform::StoreDatabase;
using bombard::platform::StoredType;
using bombard::platform::StoreKey;
using bombard::platform::StoreRow;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kFrames = 3000;
constexpr int kWritesPerFrame = 50;
constexpr int kKeys = 200;
// Faster than the game's 60 fps, so the storage thread has less slack than it will in play.
constexpr auto kFramePeriod = std::chrono::microseconds(1000);


// The benchmark's store, or null after marking the run skipped with the reason.
std::unique_ptr<SettingsStore> OpenOrSkip(benchmark::State& state, const TempStoreDir& dir) {
  std::string error;
  auto store = SettingsStore::Open(dir.Path("progress.db"), &error);
  if (!store) state.SkipWithError(error.c_str());
  return store;
}

std::vector<std::string> KeyNames() {
  std::vector<std::string> names;
  for (int i = 0; i < kKeys; ++i) names.push_back("Progress_" + std::to_string(i));
  return names;
}

void ReportWaits(benchmark::State& state, std::vector<double> waitsUs) {
  std::sort(waitsUs.begin(), waitsUs.end());
  auto at = [&](double q) { return waitsUs[static_cast<size_t>(q * static_cast<double>(waitsUs.size() - 1))]; };
  double sum = 0;
  for (double w : waitsUs) sum += w;
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = waitsUs.back();
  state.counters["frames"] = static_cast<double>(waitsUs.size());
  state.SetIterationTime(sum / static_cast<double>(waitsUs.size()) * 1e-6);  // mean wait per frame
}

void BM_CommitWait_Store(benchmark::State& state) {
  TempStoreDir dir("store");
  auto store = OpenOrSkip(state, dir);
  if (!store) return;
  // range(0) > 0: rolling snapshots every that many ms (the game takes one every 10 minutes), so
  // the storage thread copies the whole file again and again while the game thread commits.
  if (state.range(0) > 0) store->EnableSnapshots(std::chrono::milliseconds(state.range(0)), 5);
  std::vector<StoreKey> keys;
  for (const std::string& n : KeyNames()) keys.push_back(store->Key(n));
  std::vector<double> waits;
  waits.reserve(kFrames);
  for (auto _ : state) {
    Clock::time_point next = Clock::now();
    for (int frame = 0; frame < kFrames; ++frame) {
      for (int w = 0; w < kWritesPerFrame; ++w) {
        StoreKey k = keys[static_cast<size_t>((frame * 7 + w) % kKeys)];
        if (w % 5 == 0) {
          store->SetInt(k, frame + w);
        } else {
          store->SetFloat(k, static_cast<float>(frame) * 0.5f + static_cast<float>(w));
        }
      }
      Clock::time_point t0 = Clock::now();
      store->Commit();
      waits.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      next += kFramePeriod;
      std::this_thread::sleep_until(next);
    }
  }
  store->Flush();
  state.counters["save_failing"] = store->SaveFailing() ? 1 : 0;
  if (state.range(0) > 0) state.counters["snapshots"] = static_cast<double>(store->SnapshotsTaken());
  ReportWaits(state, std::move(waits));
}
BENCHMARK(BM_CommitWait_Store)->Name("CommitWait/StorageThread")->Arg(0)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CommitWait_Store)->Name("CommitWait/StorageThread_snapshot_every_20ms")->Arg(20)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Baseline: the same rows through the same connection code, on the game thread.
void BM_CommitWait_Inline(benchmark::State& state) {
  TempStoreDir dir("store");
  std::string error;
  std::vector<std::string> names;
  std::vector<StoreRow> loaded;
  auto db = StoreDatabase::Open(dir.Path("progress.db"), &names, &loaded, &error);
  if (!db) {
    state.SkipWithError(error.c_str());
    return;
  }
  const std::vector<std::string> keyNames = KeyNames();
  std::vector<StoreRow> rows(kWritesPerFrame);
  std::vector<double> waits;
  waits.reserve(kFrames);
  for (auto _ : state) {
    Clock::time_point next = Clock::now();
    Clock::time_point lastCheckpoint = next;
    for (int frame = 0; frame < kFrames; ++frame) {
      for (int w = 0; w < kWritesPerFrame; ++w) {
        StoreRow& r = rows[static_cast<size_t>(w)];
        r.name = &keyNames[static_cast<size_t>((frame * 7 + w) % kKeys)];
        r.type = w % 5 == 0 ? StoredType::Integer : StoredType::Number;
        r.integer = frame + w;
        r.number = static_cast<float>(frame) * 0.5f + static_cast<float>(w);
      }
      Clock::time_point t0 = Clock::now();
      if (!db->Write(rows, &error)) {
        state.SkipWithError(error.c_str());
        return;
      }
      if (t0 - lastCheckpoint >= std::chrono::seconds(1)) {
        db->Checkpoint(&error);
        lastCheckpoint = t0;
      }
      waits.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      next += kFramePeriod;
      std::this_thread::sleep_until(next);
    }
  }
  ReportWaits(state, std::move(waits));
}
BENCHMARK(BM_CommitWait_Inline)->Name("CommitWait/InlineSqlite_baseline")->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Read_StoreKey(benchmark::State& state) {
  TempStoreDir dir("store");
  auto store = OpenOrSkip(state, dir);
  if (!store) return;
  std::vector<StoreKey> keys;
  for (const std::string& n : KeyNames()) {
    keys.push_back(store->Key(n));
    store->SetFloat(keys.back(), static_cast<float>(keys.size()));
  }
  for (auto _ : state) {
    float sum = 0;
    for (StoreKey k : keys) sum += store->GetFloat(k, 0.0f);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Read_StoreKey)->Name("Read/StoreKey");

void BM_Read_PlainArray(benchmark::State& state) {
  std::vector<float> values(kKeys);
  for (int i = 0; i < kKeys; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i + 1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(values.data());
    float sum = 0;
    for (float v : values) sum += v;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_Read_PlainArray)->Name("Read/PlainArray_baseline");

}  // namespace
