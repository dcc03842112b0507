// Fuel burns only while the arm drills: a step of 10 per second of drilling on the small rig.
#include "tests/game/Mining/ArmFixture.h"

#include <gtest/gtest.h>

namespace wildcat {
namespace {

class FuelDecreaseTest : public ::testing::Test, public test::ArmFixture {
 protected:
  FuelDecreaseController& burner = *arm.GetFuelDecreaseController();
  int ranOut = 0, changes = 0;
  wc::Subscription a = arm.FuelRanOut.Subscribe([this] { ++ranOut; });
  wc::Subscription b = fuel.FuelCountChanged.Subscribe([this] { ++changes; });
  void Raise() {
    SwitchOff();
    fx.Seconds(2.2);
  }
};

TEST_F(FuelDecreaseTest, StepsPerDelayOfDrillingAndTheHalfIntervalCarriesOver) {
  Lower();
  fx.Seconds(2.5);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 80) << "2.5 s of drilling: two steps";
  Raise();
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 80) << "raising and standing idle burn nothing";
  EXPECT_NEAR(burner.CurrentDecreaseDelay(), 0.5f, 0.04f) << "the interval is not reset";
  // The next drilling, in another mine: the half second left finishes the interval.
  FuelData& other = progress.FuelsData.GetFuelData(MineType::Mine2);
  burner.SetFuelData(&other);
  Lower();
  fx.Seconds(0.55);
  EXPECT_FLOAT_EQ(other.CurrentFuelCount, 90);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 80);
}

TEST_F(FuelDecreaseTest, PumpingBurnsNothing) {
  Lower();
  tools.ActivatePump({0, -3, 0}, nullptr);
  fx.Seconds(0.45);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 100);
  fx.Seconds(0.1);  // the drill has shrunk: from here on nothing burns
  float before = burner.CurrentDecreaseDelay();
  fx.Seconds(3);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 100);
  EXPECT_FLOAT_EQ(burner.CurrentDecreaseDelay(), before);
}

TEST_F(FuelDecreaseTest, TheStepThatEmptiesTheTankRaisesFuelRanOutOnce) {
  fuel.SetCurrentFuelCount(15);
  changes = 0;
  Lower();
  fx.Seconds(1.02);
  EXPECT_FLOAT_EQ(fuel.CurrentFuelCount, 5);
  EXPECT_EQ(ranOut, 0);
  fx.Seconds(1);
  EXPECT_EQ(fuel.CurrentFuelCount, 0) << "clamped at 0";
  EXPECT_EQ(ranOut, 1);
  EXPECT_EQ(changes, 2);
  fx.Seconds(3);
  EXPECT_EQ(ranOut, 1) << "no step runs on an empty tank";
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace wildcat
