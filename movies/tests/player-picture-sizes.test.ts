import { test } from "node:test";
import assert from "node:assert/strict";
import { PictureSets } from "../src/player/pictureSizes";

test("the export's copies become a srcset under the URL the player asks for; anything else is none", () => {
  const sets = new PictureSets({
    "pictureLib/wide photo.jpg": [
      [400, "pictureLib/wide photo.400w.jpg"],
      [800, "pictureLib/wide photo.800w.jpg"],
      [1600, "pictureLib/wide photo.jpg"],
    ],
    "pictureLib/alone.jpg": [[1600, "pictureLib/alone.jpg"]],
    "pictureLib/odd.jpg": [[0, "x.jpg"], ["800", "y.jpg"], [800], "z", [700, "pictureLib/odd.700w.jpg"], [1500, "pictureLib/odd.jpg"]],
    "pictureLib/none.jpg": "not a list",
  });
  const cases: Array<[string, string | null]> = [
    ["pictureLib/wide%20photo.jpg", "pictureLib/wide%20photo.400w.jpg 400w, pictureLib/wide%20photo.800w.jpg 800w, pictureLib/wide%20photo.jpg 1600w"],
    ["pictureLib/alone.jpg", null],
    ["pictureLib/odd.jpg", "pictureLib/odd.700w.jpg 700w, pictureLib/odd.jpg 1500w"],
    ["pictureLib/none.jpg", null],
    ["pictureLib/other.jpg", null],
  ];
  for (const [url, expected] of cases) assert.equal(sets.of(url), expected, url);
  for (const carried of [undefined, null, "x", 3]) assert.equal(new PictureSets(carried).of("pictureLib/alone.jpg"), null);
  // The sizes a web page's later pages bring, for a picture asked about before they came too.
  sets.add({
    "pictureLib/other.jpg": [
      [400, "pictureLib/other.400w.jpg"],
      [900, "pictureLib/other.jpg"],
    ],
  });
  assert.equal(sets.of("pictureLib/other.jpg"), "pictureLib/other.400w.jpg 400w, pictureLib/other.jpg 900w");
});
