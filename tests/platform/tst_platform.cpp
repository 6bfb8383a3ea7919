#include "platform/random.h"
#include "platform/tickcount.h"

#include <QtTest>

#include <vector>

class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void randomStaysInRange();
    void sameSeedSameSequence_data();
    void sameSeedSameSequence();
    void differentSeedsDiffer();
    void stretchReadInParts_data();
    void stretchReadInParts();
    void stretchOfWholePeriod();
    void tickCountAdvances();
};

namespace {
std::vector<int> draw(unsigned seed, int count)
{
    platform::randomSeed(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i)
        values.push_back(platform::randomNext());
    return values;
}
} // namespace

void TestPlatform::randomStaysInRange()
{
    platform::randomSeed(12345);
    int lowest = platform::randomMax, highest = 0;
    for (int i = 0; i < 200000; ++i) {
        const int r = platform::randomNext();
        QVERIFY(r >= 0 && r <= platform::randomMax);
        lowest = qMin(lowest, r);
        highest = qMax(highest, r);
    }
    // both ends are reached, so u = 2(r/32767 - 0.5) really spans [-1, 1]
    QCOMPARE(lowest, 0);
    QCOMPARE(highest, platform::randomMax);
}

void TestPlatform::sameSeedSameSequence_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::newRow("zero") << 0u;
    QTest::newRow("one") << 1u;
    QTest::newRow("tick-like") << 3456789012u;
}

void TestPlatform::sameSeedSameSequence()
{
    QFETCH(unsigned, seed);
    const auto first = draw(seed, 4096);
    platform::randomNext(); // disturb the state in between
    QCOMPARE(draw(seed, 4096), first);
}

void TestPlatform::differentSeedsDiffer()
{
    QVERIFY(draw(1, 64) != draw(2, 64));
}

void TestPlatform::stretchReadInParts_data()
{
    QTest::addColumn<unsigned>("seed");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("offset");
    // clang-format off
    QTest::newRow("from the start")      << 1u           << 4096  << 0;
    QTest::newRow("one row in")          << 3456789012u  << 65536 << 256;
    QTest::newRow("last value")          << 0u           << 65536 << 65535;
    QTest::newRow("odd offset")          << 77u          << 1000  << 999;
    QTest::newRow("empty stretch")       << 5u           << 0     << 0;
    // clang-format on
}

// Reading a stretch from an offset gives the values that many calls in a
// row give, and the sequence goes on after the stretch as after the calls.
void TestPlatform::stretchReadInParts()
{
    QFETCH(unsigned, seed);
    QFETCH(int, count);
    QFETCH(int, offset);
    const auto inOrder = draw(seed, count + 8);

    platform::randomSeed(seed);
    const platform::RandomStretch stretch { std::uint64_t(count) };
    const int after = platform::randomNext();
    QCOMPARE(after, inOrder[std::size_t(count)]);
    platform::RandomStretch::Reader reader = stretch.from(std::uint64_t(offset));
    for (int k = offset; k < count; ++k)
        QCOMPARE(reader.next(), inOrder[std::size_t(k)]);
}

// The generator's period is 2^32: a stretch of all of it leaves the
// sequence where it was.
void TestPlatform::stretchOfWholePeriod()
{
    platform::randomSeed(42);
    const int first = platform::randomNext();
    platform::randomSeed(42);
    const platform::RandomStretch whole(std::uint64_t(1) << 32);
    QCOMPARE(platform::randomNext(), first);
    QCOMPARE(whole.from(std::uint64_t(1) << 32).next(), first);
}

void TestPlatform::tickCountAdvances()
{
    const std::uint32_t before = platform::tickCount();
    QTest::qSleep(20);
    const std::uint32_t elapsed = platform::tickCount() - before; // wraps like a tick counter
    QVERIFY2(elapsed >= 15 && elapsed < 5000, qPrintable(QString::number(elapsed)));
}

QTEST_APPLESS_MAIN(TestPlatform)
#include "tst_platform.moc"
