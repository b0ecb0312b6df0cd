# Sourced by the build and test scripts: how many jobs run at once. The machine's cores unless
# KOVI_JOBS says otherwise (a shared machine); ctest also starts no test while the load is above it.
jobs=${KOVI_JOBS:-$(nproc)}
