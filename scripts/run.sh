#!/usr/bin/env bash
# Installs what is missing, builds, makes a demo installation beside the
# program if there is none yet, and starts the program.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
bash "$top/scripts/install-deps.sh"
bash "$top/scripts/build.sh"
bin="${BUILD_DIR:-$top/build}/bin"
if [ ! -f "$bin/Ayarlar/Db_Ayar.ini" ]; then
  # The password goes through the environment, not the command line.
  ZIYARETCI_SIFRE=admin "$bin/ziyaretci-kurulum" --target "$bin" --demo --firma DEMO --kullanici admin
fi
if [ -x "$bin/Ziyaretci" ]; then
  exec "$bin/Ziyaretci"
fi
echo "Demo installation is ready in $bin (log in as admin / admin, company DEMO)."
