import "./fonts.css";
import "./globals.css";
import { ThemeProvider } from "next-themes";
import type * as React from "react";
import { Toaster } from "sonner";
import { SidebarProvider } from "@/components/ui/sidebar";

/** Toast host, colour theme and sidebar state around the page. */
export default function RootLayout({ children }: { children: React.ReactNode }) {
  return (
    <>
      <Toaster
        theme="system"
        position="bottom-right"
        visibleToasts={3}
        duration={4000}
        gap={14}
        style={
          {
            "--normal-bg": "var(--popover)",
            "--normal-text": "var(--popover-foreground)",
            "--normal-border": "var(--border)",
          } as React.CSSProperties
        }
      />
      <ThemeProvider attribute="class" defaultTheme="system" enableSystem disableTransitionOnChange>
        <SidebarProvider>{children}</SidebarProvider>
      </ThemeProvider>
    </>
  );
}
