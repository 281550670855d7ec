# Sourced by the launchers. Asks the C library to back its heap with large
# pages where the system hands them out on request (transparent huge pages;
# a system without them ignores this): showing a big map builds hundreds of
# thousands of small objects, and every 4 KB page they land on costs a
# fault. A setting of the user's own is kept.
case "${GLIBC_TUNABLES:-}" in
  *glibc.malloc.hugetlb=*) ;;
  *) export GLIBC_TUNABLES="${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1" ;;
esac
