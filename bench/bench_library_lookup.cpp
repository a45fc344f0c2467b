// 在码库中查找 and 查找重复 over a library of 10,000 learned codes, the pure ranking and finder
// on the codes as GBK text, as the window hands them over.
//
// The codes are made as a library of learned keys is: remotes of a protocol each, every key of
// a remote its remote's frame with a tenth to a quarter of its bytes its own (the key's data,
// the timing noise of the capture), so keys of one remote are alike in length and start but
// not alike enough to be one key. The receive box holds one key of the library learned again,
// two bytes off. Two libraries: remotes of codes from 100 to 600 hex digits (50 to 300 bytes),
// and the hardest case for the ranking, every key of the same length as the receive box's
// code, where no length rules a row out.

#include "library/duplicate_finder.h"
#include "library/likeness_ranking.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

constexpr int kRows = 10000;
constexpr int kKeysPerRemote = 40;

struct Library
{
    QList<QByteArray> irData;
    QByteArray received;
};

QByteArray randomBytes(QRandomGenerator &random, int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (char &byte : bytes)
        byte = char(random.bounded(256));
    return bytes;
}

// fixedLength 0: each remote's length drawn from 50 to 300 bytes.
Library makeLibrary(int fixedLength)
{
    QRandomGenerator random(23);
    Library library;
    library.irData.reserve(kRows);
    QByteArray frame;
    for (int row = 0; row < kRows; ++row) {
        if (row % kKeysPerRemote == 0)
            frame = randomBytes(random, fixedLength > 0 ? fixedLength : random.bounded(50, 301));
        QByteArray key = frame;
        const int own = key.size() / 10 + random.bounded(key.size() * 15 / 100 + 1);
        for (int i = 0; i < own; ++i)
            key[random.bounded(key.size())] = char(random.bounded(256));
        library.irData.append(key.toHex().toUpper());
    }
    QByteArray learnedAgain = QByteArray::fromHex(library.irData.at(kRows / 2));
    learnedAgain[3] = char(learnedAgain[3] ^ 0x10);
    learnedAgain[learnedAgain.size() - 2] = char(learnedAgain[learnedAgain.size() - 2] ^ 0x01);
    library.received = learnedAgain.toHex().toUpper();
    return library;
}

void rank(benchmark::State &state, const Library &library)
{
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<lumetra::KeyLikeness> ranked =
            lumetra::rankByLikeness(library.received, library.irData);
        found = ranked.size();
        if (ranked.isEmpty() || ranked.first().row != kRows / 2)
            state.SkipWithError("the key learned again was not ranked first");
        benchmark::DoNotOptimize(ranked);
    }
    state.counters["found"] = double(found);
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RankMixedLengths(benchmark::State &state)
{
    rank(state, makeLibrary(0));
}
BENCHMARK(BM_RankMixedLengths)->Unit(benchmark::kMillisecond);

void BM_RankAllOneLength(benchmark::State &state)
{
    rank(state, makeLibrary(int(state.range(0))));
}
BENCHMARK(BM_RankAllOneLength)->Arg(50)->Arg(150)->Arg(300)->Unit(benchmark::kMillisecond);

// The most the ranking can cost: every row alike, each the receive box's code (150 bytes) with
// one byte of its own, so that every row is compared whole and listed.
void BM_RankEveryRowAlike(benchmark::State &state)
{
    Library library = makeLibrary(150);
    const QByteArray code = QByteArray::fromHex(library.received);
    for (int row = 0; row < kRows; ++row) {
        QByteArray key = code;
        key[row % key.size()] = char(key[row % key.size()] ^ 0x40);
        library.irData[row] = key.toHex().toUpper();
    }
    library.irData[kRows / 2] = library.received;
    for (auto _ : state) {
        const QList<lumetra::KeyLikeness> ranked =
            lumetra::rankByLikeness(library.received, library.irData);
        if (ranked.size() != kRows || ranked.first().row != kRows / 2)
            state.SkipWithError("not every row was ranked");
        benchmark::DoNotOptimize(ranked);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_RankEveryRowAlike)->Unit(benchmark::kMillisecond);

void BM_FindDuplicates(benchmark::State &state)
{
    const Library library = makeLibrary(0);
    QList<lumetra::IrCodeEntry> entries;
    for (int row = 0; row < kRows; ++row) {
        // Every hundredth row a key learned twice under another name, every fiftieth a name
        // used twice.
        const int code = row % 100 == 33 ? row - 1 : row;
        const int name = row % 50 == 49 ? row - 1 : row;
        entries.append({"Key" + QByteArray::number(name), "0", library.irData.at(code)});
    }
    for (auto _ : state) {
        const QList<lumetra::DuplicateGroup> groups = lumetra::findDuplicates(entries);
        if (groups.size() != kRows / 100 + kRows / 50)
            state.SkipWithError("the duplicates were not all found");
        benchmark::DoNotOptimize(groups);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_FindDuplicates)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
