// The judgement of tests/web/oil-loop.txt, shared by the browser check (browser-test.js, the
// dumps from the page's console) and the desktop's (web.oil_loop_desktop, the dumps from files),
// so that a step the browser fails is one the desktop passes with the same script.
//
//   node tests/web/oil-loop.js DIR    judges the dumps DIR/mine, DIR/pumped, ... (exit 1 on a fault)
'use strict';
const fs = require('fs');
const path = require('path');

const kSteps = ['mine', 'pumped', 'left', 'loaded', 'sold', 'barrel', 'fuelled', 'cashed', 'window', 'bought', 'saved'];
const kSpeed = 'player_car_movement_speed';

function speedRow(d) {
  return d.window && d.window.rows ? d.window.rows.find((r) => r.stat === kSpeed) : null;
}

// Every check of a step: [what must hold, predicate over (dump, all dumps)]. A failed one names
// the step and the dump's parts it reads.
const kChecks = {
  mine: [
    ['mining mode, the arm raised with the drill', (d) => d.mode === 'mining' && d.arm && d.arm.state === 'raised' && d.arm.tool === 'drill'],
    ['a whole interior with its oil pockets', (d) => d.interiors.Mine1.broken === 0 && Object.keys(d.interiors.Mine1.deposits).length > 0],
    ['fuel in the tank', (d) => d.mine_fuel > 0],
  ],
  pumped: [
    ['still mining, the pump on the lowered arm', (d) => d.mode === 'mining' && d.arm.state === 'lowered' && d.arm.tool === 'pump'],
    ['ground broken on the way down', (d) => d.interiors.Mine1.broken > 0],
    ['a pocket emptied', (d, all) => Object.keys(d.interiors.Mine1.deposits).length < Object.keys(all.mine.interiors.Mine1.deposits).length],
    ['fuel burnt by the drill', (d, all) => d.mine_fuel < all.mine.mine_fuel],
  ],
  left: [
    ['driving again, the mine left', (d) => d.mode === 'driving' && d.mine_fuel === null],
    ['the pumped oil thrown out of the mine', (d) => d.mines.Mine1.spawned > 0],
  ],
  loaded: [
    ['the car full of oil', (d) => d.hero.load.items.Oil === d.hero.load.capacity && d.hero.load.capacity > 0],
  ],
  sold: [
    ['the car emptied into the refinery\'s intake', (d) => d.hero.load.items.Oil === 0 && d.factories.Factory1.car_at_intake],
    ['a full car\'s oil in takes of 5 made into product', (d, all) => d.factories.Factory1.product === all.loaded.hero.load.capacity / 5],
  ],
  barrel: [
    ['a fuel barrel on the car', (d) => d.hero.barrel > 0],
  ],
  fuelled: [
    ['the barrel poured into Mine1\'s tank', (d, all) => d.hero.barrel === null &&
      d.mines.Mine1.fuel === Math.min(d.mines.Mine1.max_fuel, all.barrel.mines.Mine1.fuel + all.barrel.hero.barrel)],
  ],
  cashed: [
    ['the car on the cash pad, every note picked up', (d) => d.factories.Factory1.car_at_pile && d.factories.Factory1.pile === 0 &&
      d.factories.Factory1.pile_notes === 0 && d.factories.Factory1.flying === 0],
    ['the clients\' pay for a full car counted (10 notes of 5)', (d) => d.progress.CashData.CashCount === 50],
  ],
  window: [
    ['the upgrade window on the car\'s page, speed level 0 affordable', (d) => {
      const r = speedRow(d);
      return d.window.page === 'Hero' && r && r.level === 0 && r.can_buy && r.price <= d.progress.CashData.CashCount;
    }],
  ],
  bought: [
    ['speed level 1 bought at its price', (d, all) => speedRow(d).level === 1 &&
      d.progress.CashData.CashCount === all.window.progress.CashData.CashCount - speedRow(all.window).price],
  ],
  saved: [
    ['the window closed, the new level in the progress', (d) => d.window === null &&
      d.progress.UpgradeLevelsData.HeroCarUpgradeData.MovementSpeedData.CurrentLevel === 1],
  ],
};

// Judges the step `name` given the dumps so far; throws on a fault, returns a line saying what held.
function judgeStep(name, all) {
  const d = all[name];
  for (const [what, holds] of kChecks[name]) {
    let ok = false;
    try {
      ok = !!holds(d, all);
    } catch (e) {
      ok = false;
    }
    if (!ok) {
      const parts = { mode: d.mode, arm: d.arm, mine_fuel: d.mine_fuel, interiors: d.interiors, load: d.hero && d.hero.load,
                      barrel: d.hero && d.hero.barrel, Mine1: d.mines && d.mines.Mine1, Factory1: d.factories && d.factories.Factory1,
                      cash: d.progress && d.progress.CashData, window: d.window, time: d.time };
      throw new Error(`oil loop, step "${name}": not ${what}: ${JSON.stringify(parts)}`);
    }
  }
  return `${name} at ${d.time.toFixed(1)} s: ${kChecks[name].map(([what]) => what).join('; ')}`;
}

module.exports = { kSteps, judgeStep };

if (require.main === module) {
  const dir = process.argv[2];
  const all = {};
  try {
    for (const name of kSteps) {
      const file = path.join(dir, name);
      if (!fs.existsSync(file)) throw new Error(`oil loop: no dump "${name}" (${file}): the script stopped before it`);
      all[name] = JSON.parse(fs.readFileSync(file, 'utf8'));
      console.log(`  ${judgeStep(name, all)}`);
    }
  } catch (e) {
    console.error(`FAIL: ${e.message}`);
    process.exit(1);
  }
  console.log('oil loop: ok');
}
