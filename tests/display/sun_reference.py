#!/usr/bin/env python3
"""Reference sun positions from astropy for the solar position test.

Reads nothing; prints one line per case of the table below:
  year month day hour minute second timezone latitude longitude elevation deltaT zenith azimuth
with the topocentric zenith angle (no refraction) and the azimuth eastward from north, in degrees, and the
difference TT - UT1 in seconds that astropy used (the solar position takes it as delta T). The local clock times
are UT1 plus the time zone. Offline only: the
Earth-orientation tables bundled with astropy are used and nothing is downloaded.
"""
import warnings

warnings.simplefilter("ignore")

from astropy.utils import iers  # noqa: E402

iers.conf.auto_download = False
iers.conf.auto_max_age = None
# Dates past the bundled tables keep the last Earth-orientation values; the clock times are taken as UT1, the time
# the solar position reads, so that the two computations see the same Earth rotation whatever the tables hold.
iers.conf.iers_degraded_accuracy = "warn"  # warnings are ignored above

import astropy.units as u  # noqa: E402
from astropy.coordinates import AltAz, EarthLocation, get_sun  # noqa: E402
from astropy.time import Time  # noqa: E402

# Local date and time, time zone, latitude, longitude (east positive), elevation in metres.
CASES = [
    (2003, 10, 17, 12, 30, 30, -7, 39.742476, -105.1786, 1830.14),  # the published reference place
    (2010, 6, 21, 12, 0, 0, 1, 48.8566, 2.3522, 35),                 # Paris, summer solstice
    (2010, 12, 21, 9, 15, 0, 1, 48.8566, 2.3522, 35),                # Paris, winter morning
    (1999, 3, 20, 15, 45, 10, 9, 35.6762, 139.6503, 40),             # Tokyo, equinox afternoon
    (2015, 1, 5, 7, 20, 0, 10, -33.8688, 151.2093, 58),              # Sydney, southern summer
    (2001, 9, 1, 18, 5, 0, -5, -0.1807, -78.4678, 2850),             # Quito, on the equator
    (2012, 6, 21, 0, 30, 0, 1, 80.0, 15.0, 0),                       # Svalbard, polar day at midnight
    (2012, 12, 21, 12, 0, 0, 1, 80.0, 15.0, 0),                      # Svalbard, polar night at noon
    (2005, 12, 15, 3, 0, 0, 12, -77.85, 166.67, 24),                 # McMurdo, polar day
    (2005, 6, 15, 12, 0, 0, 12, -77.85, 166.67, 24),                 # McMurdo, polar night
    (1995, 7, 4, 6, 10, 0, -10, 21.3069, -157.8583, 5),              # Honolulu, morning
    (2018, 11, 30, 16, 40, 0, 0, 64.1466, -21.9426, 20),             # Reykjavik, low winter sun
    (1988, 2, 29, 13, 0, 0, 2, -33.9249, 18.4241, 10),               # Cape Town, a leap day
    (2020, 8, 10, 23, 59, 59, 5.5, 28.6139, 77.209, 216),            # New Delhi, half-hour zone, at night
    (2025, 12, 21, 12, 0, 0, 0, 78.2, 15.6, 0),                      # Longyearbyen, polar night at noon
    (2024, 6, 21, 20, 21, 15, 0, 45.0, 0.0, 0),                      # 45 N at dusk, the sun 5 degrees down
    (2024, 6, 21, 19, 47, 30, 0, 45.0, 0.0, 0),                      # the same evening, the limb still up
    (2024, 6, 21, 19, 30, 0, 0, 45.0, 0.0, 0),                       # and a little before
]

for c in CASES:
    year, month, day, hour, minute, second, tz, lat, lon, elev = c
    local = Time(f"{year:04d}-{month:02d}-{day:02d}T{hour:02d}:{minute:02d}:{second:02d}", scale="ut1")
    t = local - tz * u.hour
    where = EarthLocation(lat=lat * u.deg, lon=lon * u.deg, height=elev * u.m)
    sun = get_sun(t).transform_to(AltAz(obstime=t, location=where, pressure=0 * u.hPa))
    delta_t = (t.tt.jd1 - t.ut1.jd1 + t.tt.jd2 - t.ut1.jd2) * 86400.0
    print(year, month, day, hour, minute, second, tz, lat, lon, elev, f"{delta_t:.4f}",
          f"{90.0 - sun.alt.deg:.6f}", f"{sun.az.deg:.6f}")
