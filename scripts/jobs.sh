# Sourced by the build and test scripts: how many jobs run at once. The machine's cores unless
# KOVI_JOBS says otherwise (a shared machine).
jobs=${KOVI_JOBS:-$(nproc)}
